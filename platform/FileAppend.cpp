#include "platform/FileAppend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/FolderShare.h"

// Never blocks on a FIFO, never becomes the controlling terminal.
static constexpr int AppendFlags = O_RDWR | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// open(2), repeated when a signal interrupts it.
static int OpenRetrying(const char* name, int flags) {
  int descriptor;
  do {
    descriptor = open(name, flags, 0666);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

// Why `name` cannot be opened, in the player's words where the system's
// would mislead ("No such device or address" for a FIFO nobody reads).
static std::string OpenFailure(const char* name, int error) {
  struct stat status {};
  if (lstat(name, &status) == 0 && S_ISLNK(status.st_mode) && stat(name, &status) != 0 && errno == ENOENT)
    return std::string(name) + " is a symbolic link to nothing";
  if (stat(name, &status) == 0 && S_ISDIR(status.st_mode)) return std::string(name) + " is a directory";
  if (stat(name, &status) == 0 && !S_ISREG(status.st_mode)) return std::string(name) + " is not a regular file";
  return std::strerror(error);
}

// The existing file (through a link, if it is one), or a new one created
// under this name only: O_EXCL never follows a link, so a link to nothing
// creates nothing where it points.
static int OpenForAppend(const char* name, std::string& reason) {
  struct stat status {};
  if (stat(name, &status) == 0 && !S_ISREG(status.st_mode)) {
    reason = OpenFailure(name, EINVAL);  // a device is not even opened
    return -1;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    int descriptor = OpenRetrying(name, AppendFlags);
    if (descriptor >= 0 || errno != ENOENT) {
      if (descriptor < 0) reason = OpenFailure(name, errno);
      return descriptor;
    }
    descriptor = OpenRetrying(name, AppendFlags | O_CREAT | O_EXCL);
    if (descriptor >= 0) ShareNewFileWithFolderGroup(descriptor, name);
    if (descriptor >= 0 || errno != EEXIST) {
      if (descriptor < 0) reason = OpenFailure(name, errno);
      return descriptor;
    }
  }
  reason = OpenFailure(name, EEXIST);
  return -1;
}

// Whether the last byte of a file of `size` bytes is not a line end.
static bool EndsInsideALine(int descriptor, off_t size) {
  char last = '\n';
  return size > 0 && pread(descriptor, &last, 1, size - 1) == 1 && last != '\n';
}

// Write all of `text`; on a failure, errno says why.
static bool WriteAll(int descriptor, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t put = write(descriptor, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put == 0) errno = ENOSPC;  // nothing stored and no reason given: full
    if (put <= 0) return false;
    done += size_t(put);
  }
  return true;
}

// The text written, then on the disk; a failure of either leaves the file
// at its old length.
static bool StoreWhole(int descriptor, off_t oldSize, const std::string& text, std::string& reason) {
  if (WriteAll(descriptor, text) && (fsync(descriptor) == 0 || errno == EINVAL || errno == EROFS)) return true;
  reason = std::strerror(errno);
  while (ftruncate(descriptor, oldSize) != 0 && errno == EINTR) {
  }
  return false;
}

bool FileAppendLine(const char* name, std::string_view header, std::string_view line, std::string& reason) {
  int descriptor = OpenForAppend(name, reason);
  if (descriptor < 0) return false;
  struct stat status {};
  bool stored = false;
  if (fstat(descriptor, &status) != 0) {
    reason = std::strerror(errno);
  } else if (!S_ISREG(status.st_mode)) {
    reason = std::string(name) + " is not a regular file";
  } else {
    std::string text;
    if (status.st_size == 0) text = header;
    if (EndsInsideALine(descriptor, status.st_size)) text = "\n";
    text += line;
    stored = StoreWhole(descriptor, status.st_size, text, reason);
  }
  if (close(descriptor) != 0 && errno != EINTR && stored) {
    reason = std::strerror(errno);
    stored = false;
  }
  return stored;
}
