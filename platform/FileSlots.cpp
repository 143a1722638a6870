#include "platform/FileSlots.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/Disk.h"

// Never through a link, never waiting on a FIFO, never becoming the
// controlling terminal.
static constexpr int SlotFlags = O_RDWR | O_NONBLOCK | O_NOCTTY;

// Why an entry of this status (a link not followed) is not a file to use,
// in the player's words; empty when it is one.
static std::string Refusal(const char* name, const struct stat& status) {
  std::string subject(name);
  if (S_ISLNK(status.st_mode)) return subject + " is a symbolic link";
  if (S_ISDIR(status.st_mode)) return subject + " is a directory";
  if (!S_ISREG(status.st_mode)) return subject + " is not a regular file";
  // Another name of the file would be written too.
  if (status.st_nlink != 1) return subject + " is a hard link";
  return "";
}

static FileIdentity IdentityOf(const struct stat& status) {
  return FileIdentity{uint64_t(status.st_dev), uint64_t(status.st_ino)};
}

// Checked by its name before it is opened (a device is never opened) and
// again once open, since the name may have changed in between.
SlotFileOpen SlotFileOpenExisting(SlotFile& file, const char* name, std::string& reason) {
  file = SlotFile{};
  struct stat named {};
  if (DiskLinkStatus(name, named) != 0) {
    if (errno == ENOENT) return SlotFileOpen::Missing;
    reason = std::strerror(errno);
    return SlotFileOpen::Refused;
  }
  reason = Refusal(name, named);
  if (!reason.empty()) return SlotFileOpen::Refused;
  int descriptor;
  do descriptor = DiskOpen(name, SlotFlags | O_NOFOLLOW | O_CLOEXEC);
  while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    int error = errno;
    if (error == ENOENT) return SlotFileOpen::Missing;
    reason = error == ELOOP ? std::string(name) + " is a symbolic link" : std::strerror(error);
    bool denied = error == EACCES || error == EPERM || error == EROFS;
    return denied ? SlotFileOpen::NotWritable : SlotFileOpen::Refused;
  }
  struct stat opened {};
  reason = DiskStatus(descriptor, opened) != 0 ? std::strerror(errno) : Refusal(name, opened);
  if (!reason.empty()) {
    DiskClose(descriptor);
    return SlotFileOpen::Refused;
  }
  file.descriptor = descriptor;
  file.identity = IdentityOf(opened);
  return SlotFileOpen::Opened;
}

// The same checks as for writing, on a descriptor opened to read.
bool SlotFileReadNamed(const char* name, void* buffer, size_t size, size_t& got) {
  got = 0;
  SlotFile file;
  int descriptor;
  do descriptor = DiskOpen(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return false;
  struct stat opened {};
  file.descriptor = descriptor;
  std::string reason;
  bool read = DiskStatus(descriptor, opened) == 0 && Refusal(name, opened).empty() &&
              SlotFileRead(file, buffer, size, got, reason);
  SlotFileClose(file);
  return read;
}

// Write all of `bytes` at the file position; errno says why not.
static bool WriteAll(int descriptor, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = DiskWrite(descriptor, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put == 0) errno = ENOSPC;  // nothing stored and no reason given: full
    if (put <= 0) return false;
    done += size_t(put);
  }
  return true;
}

// The new file is made under its own name, so nothing that someone put
// under either name is ever written; the rename then replaces the entry
// `name`, whatever it is (a link is replaced, not followed).  A leftover
// new file that may not be removed is another member's: it is left as it
// is, never written.
SlotFileReplaced SlotFileReplace(SlotFile& file, const char* name, const char* scratch, std::string_view bytes,
                                 std::string& reason) {
  file = SlotFile{};
  if (DiskRemove(scratch) != 0 && errno == EPERM) {
    reason = std::strerror(EPERM);
    return SlotFileReplaced::NotPermitted;
  }
  int descriptor = FileCreateNew(scratch, SlotFlags);
  struct stat made {};
  bool written = descriptor >= 0 && WriteAll(descriptor, bytes) && DiskStatus(descriptor, made) == 0;
  bool renamed = written && DiskRename(scratch, name) == 0;
  if (!renamed) {
    int error = errno;
    if (descriptor >= 0) {
      DiskRemove(scratch);
      DiskClose(descriptor);
    }
    reason = error == EISDIR ? std::string(name) + " is a directory" : std::strerror(error);
    return written && error == EPERM ? SlotFileReplaced::NotPermitted : SlotFileReplaced::Failed;
  }
  file.descriptor = descriptor;
  file.identity = IdentityOf(made);
  return SlotFileReplaced::Done;
}

// Cut first, so that no byte of the old content is ever read beside the
// new head; the head last, so that it is never read without what follows
// it.
bool SlotFileRewrite(SlotFile& file, std::string_view bytes, size_t head, std::string& reason) {
  int cut;
  do cut = DiskTruncate(file.descriptor, 0);
  while (cut != 0 && errno == EINTR);
  bool done = cut == 0 && (bytes.size() <= head || SlotFileWrite(file, long(head), bytes.substr(head), reason)) &&
              SlotFileWrite(file, 0, bytes.substr(0, head), reason);
  if (cut != 0) reason = std::strerror(errno);
  return done;
}

// Made under the name itself (never over an entry, never through a link),
// and removed again when it cannot be written whole.
bool SlotFileCreate(SlotFile& file, const char* name, std::string_view bytes, size_t head, std::string& reason) {
  file = SlotFile{};
  file.descriptor = FileCreateNew(name, SlotFlags);
  struct stat made {};
  if (file.descriptor >= 0 && DiskStatus(file.descriptor, made) == 0) {
    file.identity = IdentityOf(made);
    if (SlotFileRewrite(file, bytes, head, reason)) return true;
  } else {
    reason = std::strerror(errno);
  }
  if (file.descriptor >= 0) {
    DiskRemove(name);
    SlotFileClose(file);
  }
  return false;
}

bool SlotFileRead(SlotFile& file, void* buffer, size_t size, size_t& got, std::string& reason) {
  got = 0;
  while (got < size) {
    ssize_t read = DiskReadAt(file.descriptor, static_cast<char*>(buffer) + got, size - got, off_t(got));
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) {
      reason = std::strerror(errno);
      return false;
    }
    if (read == 0) break;
    got += size_t(read);
  }
  return true;
}

bool SlotFileWrite(SlotFile& file, long offset, std::string_view bytes, std::string& reason) {
  ssize_t put;
  do put = DiskWriteAt(file.descriptor, bytes.data(), bytes.size(), off_t(offset));
  while (put < 0 && errno == EINTR);
  if (put == ssize_t(bytes.size())) return true;
  reason = std::strerror(put < 0 ? errno : ENOSPC);
  return false;
}

// The name is looked at without following a link: a link put in its place
// is no longer the file.
bool SlotFileIsNamed(const SlotFile& file, const char* name) {
  struct stat named {};
  return DiskLinkStatus(name, named) == 0 && IdentityOf(named) == file.identity;
}

void SlotFileClose(SlotFile& file) {
  if (file.descriptor >= 0) DiskClose(file.descriptor);
  file.descriptor = -1;
}
