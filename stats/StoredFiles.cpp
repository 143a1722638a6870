#include "stats/StoredFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "records/MemberFile.h"
#include "stats/HistoryFormat.h"

namespace {

// Reads a whole open file; false with errno set on a failure.
bool ReadAll(int descriptor, std::string& bytes) {
  struct stat status {};
  if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) bytes.reserve(size_t(status.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t got = read(descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    bytes.append(buffer, size_t(got));
  }
}

// The member file opened and share-locked, following it when an import
// replaced it by renaming while the lock was awaited; -1 when it cannot be.
int OpenLockedMemberFile(const std::string& path) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return -1;
    int locked;
    do locked = flock(descriptor, LOCK_SH);
    while (locked != 0 && errno == EINTR);
    struct stat opened {}, named {};
    bool same = fstat(descriptor, &opened) == 0 && stat(path.c_str(), &named) == 0 &&
                opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
    if (locked != 0 || same) return descriptor;  // without a lock, read as it is
    close(descriptor);
  }
  return -1;
}

void ReadMembers(int descriptor, std::vector<MemberRecord>& members) {
  std::string bytes;
  if (lseek(descriptor, 0, SEEK_SET) != 0 || !ReadAll(descriptor, bytes)) return;
  for (size_t at = 0; at + MemberRecordSize <= bytes.size(); at += MemberRecordSize)
    members.push_back(UnpackMemberRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + at));
}

}  // namespace

StoredFiles ReadStoredFiles(const std::string& directory) {
  StoredFiles files;
  int member = OpenLockedMemberFile(directory + "/" + MemberFileName);
  // Without blocking: a FIFO of that name must not hang the program.
  int history = open((directory + "/" + HistoryFileName).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (history >= 0) {
    files.historyFound = true;
    struct stat status {};
    if (fstat(history, &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode))
      files.historyError = "not a regular file";
    else if (!ReadAll(history, files.historyText))
      files.historyError = std::strerror(errno);
    close(history);
  } else if (errno != ENOENT) {
    files.historyFound = true;
    files.historyError = std::strerror(errno);
  }
  if (member >= 0) {
    ReadMembers(member, files.members);
    close(member);  // and the lock with it
  }
  return files;
}
