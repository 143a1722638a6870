#include "platform/FileAppend.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/Disk.h"

// Never through a link, never blocking on a FIFO, never becoming the
// controlling terminal.
static constexpr int AppendFlags = O_RDWR | O_APPEND | O_NONBLOCK | O_NOCTTY;

constexpr size_t MaxFirstLine = 65536;  // a header longer than this is no header of ours

// open(2) of an existing file, repeated when a signal interrupts it.
static int OpenRetrying(const char* name) {
  int descriptor;
  do {
    descriptor = DiskOpen(name, AppendFlags | O_NOFOLLOW | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

// Why the entry of this status (a link not followed) may not be written, in
// the player's words; empty when it may.  `kept` is the spared file's
// status, or null.
static std::string Refusal(const char* name, const struct stat& status, const struct stat* kept,
                           const char* spared) {
  std::string subject(name);
  if (S_ISLNK(status.st_mode)) return subject + " is a symbolic link";
  if (S_ISDIR(status.st_mode)) return subject + " is a directory";
  if (!S_ISREG(status.st_mode)) return subject + " is not a regular file";
  // Another name of the file would get the line too: another file of the
  // game, or any file the player may write.
  if (status.st_nlink != 1) return subject + " is a hard link";
  if (kept != nullptr && kept->st_dev == status.st_dev && kept->st_ino == status.st_ino)
    return subject + " is " + spared;
  return "";
}

// The existing file, checked by its name before it is opened (a device is
// never even opened) and again once open (the name may have changed).
static bool OpenExisting(AppendFile& file, const struct stat& named, const char* spared, std::string& reason) {
  struct stat kept {};
  const struct stat* keptStatus = spared != nullptr && DiskNameStatus(spared, kept) == 0 ? &kept : nullptr;
  reason = Refusal(file.name, named, keptStatus, spared);
  if (!reason.empty()) return false;
  int descriptor = OpenRetrying(file.name);
  if (descriptor < 0) {
    reason = errno == ELOOP ? std::string(file.name) + " is a symbolic link" : std::strerror(errno);
    return false;
  }
  struct stat opened {};
  if (DiskStatus(descriptor, opened) != 0) {
    reason = std::strerror(errno);
  } else {
    reason = Refusal(file.name, opened, keptStatus, spared);
  }
  if (!reason.empty()) {
    DiskClose(descriptor);
    return false;
  }
  file.descriptor = descriptor;
  file.size = long(opened.st_size);
  return true;
}

// A missing file is created under this name only: a link put there in the
// meantime (or a file another game made) is found by the next look.
bool FileAppendOpen(AppendFile& file, const char* name, const char* spared, std::string& reason) {
  file = AppendFile{};
  file.name = name;
  for (int attempt = 0; attempt < 2; ++attempt) {
    struct stat named {};
    if (DiskLinkStatus(name, named) == 0) return OpenExisting(file, named, spared, reason);
    if (errno != ENOENT) break;
    int descriptor = FileCreateNew(name, AppendFlags);
    if (descriptor >= 0) {
      file.descriptor = descriptor;
      return true;
    }
    if (errno != EEXIST) break;
  }
  reason = std::strerror(errno);
  return false;
}

// Read from the start up to the first line end.
bool FileAppendFirstLine(AppendFile& file, std::string& line, std::string& reason) {
  line.clear();
  char chunk[4096];
  while (line.size() < MaxFirstLine && long(line.size()) < file.size) {
    ssize_t got = DiskReadAt(file.descriptor, chunk, sizeof chunk, off_t(line.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      reason = std::strerror(errno);
      return false;
    }
    if (got == 0) break;
    std::string_view part(chunk, size_t(got));
    size_t end = part.find('\n');
    line.append(part.substr(0, end));
    if (end != std::string_view::npos) break;
  }
  return true;
}

// Whether the last byte is not a line end; false with errno when it cannot
// be read, since a text put after a piece of a line would not stand alone.
static bool LastLineEnd(const AppendFile& file, bool& inside) {
  char last = '\n';
  ssize_t got;
  do {
    got = file.size > 0 ? DiskReadAt(file.descriptor, &last, 1, off_t(file.size - 1)) : 1;
  } while (got < 0 && errno == EINTR);
  if (got != 1) {
    if (got == 0) errno = EIO;  // shorter than it was a moment ago
    return false;
  }
  inside = last != '\n';
  return true;
}

// Write all of `text`; on a failure, errno says why.
static bool WriteAll(int descriptor, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t put = DiskWrite(descriptor, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put == 0) errno = ENOSPC;  // nothing stored and no reason given: full
    if (put <= 0) return false;
    done += size_t(put);
  }
  return true;
}

// The text written, then on the disk; a failure of either leaves the file
// at its old length.
static bool StoreWhole(const AppendFile& file, const std::string& text, std::string& reason) {
  if (WriteAll(file.descriptor, text) &&
      (DiskFlush(file.descriptor) == 0 || errno == EINVAL || errno == EROFS))
    return true;
  reason = std::strerror(errno);
  while (DiskTruncate(file.descriptor, off_t(file.size)) != 0 && errno == EINTR) {
  }
  return false;
}

bool FileAppendText(AppendFile& file, std::string_view text, std::string& reason) {
  bool inside = false;
  bool stored = false;
  if (!LastLineEnd(file, inside)) {
    reason = std::strerror(errno);
  } else {
    stored = StoreWhole(file, (inside ? "\n" : "") + std::string(text), reason);
  }
  FileAppendClose(file);
  return stored;
}

// The text is on the disk already: a close that reports an error has
// nothing left to lose.
void FileAppendClose(AppendFile& file) {
  if (file.descriptor >= 0) DiskClose(file.descriptor);
  file.descriptor = -1;
}
