#include "platform/FileLook.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/Disk.h"

// Never blocks on a FIFO, never becomes the controlling terminal.
static constexpr int LookFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY;

FileLookOpen FileOpenToLook(CheckedFile& file, FileId id, const char* name, std::string& reason) {
  struct stat named {};
  if (DiskNameStatus(name, named) == 0 && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode)) {
    reason = "not a regular file";  // a device is not even opened
    return FileLookOpen::Refused;
  }
  int descriptor;
  do descriptor = DiskOpen(name, LookFlags | O_CLOEXEC);
  while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    if (errno == ENOENT) return FileLookOpen::Missing;
    reason = std::strerror(errno);
    return FileLookOpen::Refused;
  }
  struct stat status {};
  if (DiskStatus(descriptor, status) != 0) {
    reason = std::strerror(errno);
  } else if (S_ISDIR(status.st_mode)) {
    reason = std::strerror(EISDIR);
  } else if (!S_ISREG(status.st_mode)) {
    reason = "not a regular file";
  } else {
    file.descriptor = descriptor;
    file.id = id;
    file.name = name;
    file.openFlags = LookFlags;  // as FileLockExclusive opens it again
    return FileLookOpen::Opened;
  }
  DiskClose(descriptor);
  return FileLookOpen::Refused;
}

bool FileLookRead(CheckedFile& file, int64_t offset, void* buffer, size_t size, size_t& got, std::string& reason) {
  ssize_t read;
  do read = DiskReadAt(file.descriptor, buffer, size, off_t(offset));
  while (read < 0 && errno == EINTR);
  if (read < 0) {
    reason = std::strerror(errno);
    got = 0;
    return false;
  }
  got = size_t(read);
  return true;
}

bool NameIsLink(const char* name) {
  struct stat status;
  return DiskLinkStatus(name, status) == 0 && S_ISLNK(status.st_mode);
}
