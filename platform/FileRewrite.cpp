#include "platform/FileRewrite.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/Disk.h"
#include "platform/FileReplace.h"
#include "platform/FileReplaceByCopy.h"

namespace {

// The reason of a failure, in errno's words.
bool Failed(std::string& reason) {
  reason = std::strerror(errno != 0 ? errno : EIO);
  return false;
}

// Closed on the way out of a failure, errno kept.
void CloseKeepingErrno(int descriptor) {
  int saved = errno;
  DiskClose(descriptor);
  errno = saved;
}

// The new file, afresh, or another member's leftover of that name that
// the sticky bit keeps, emptied.  -1 with errno.
int CreateScratch(RewriteFile& rewrite) {
  rewrite.borrowed = false;
  bool kept = DiskRemove(rewrite.scratchName) != 0 && errno == EPERM;
  int descriptor = FileCreateNew(rewrite.scratchName, O_WRONLY);
  if (descriptor >= 0 || errno != EEXIST || !kept) return descriptor;
  struct stat status {};
  descriptor = OpenRegularOfOneName(rewrite.scratchName, O_WRONLY, status);
  if (descriptor < 0) return -1;
  if (DiskTruncate(descriptor, 0) != 0) {
    CloseKeepingErrno(descriptor);
    return -1;
  }
  rewrite.borrowed = true;
  return descriptor;
}

// The marked new file emptied on the disk, so that the copy is never made
// again over later changes; then removed where this process may.
bool TakeBackMark(int scratch, const char* scratchName, std::string& reason) {
  bool emptied = DiskTruncate(scratch, 0) == 0 && Flushed(scratch);
  int saved = errno;
  DiskClose(scratch);
  DiskRemove(scratchName);
  errno = saved;
  return emptied || Failed(reason);
}

// The first `length` bytes of the marked `scratch` over `target` (made when
// missing), then the mark taken back.  `scratch` is closed either way.
bool CopyIntoTarget(int scratch, const char* scratchName, const char* target, long length, std::string& reason) {
  struct stat status {};
  int into = OpenRegularOfOneName(target, O_WRONLY, status);
  if (into < 0 && errno == ENOENT) into = FileCreateNew(target, O_WRONLY);
  FileOp op = FileOp::Write;
  bool copied = into >= 0 && CopyMarkedContent(scratch, into, length, op);
  if (copied) {
    copied = DiskClose(into) == 0 || errno == EINTR;
  } else if (into >= 0) {
    CloseKeepingErrno(into);
  }
  if (!copied) {
    Failed(reason);
    CloseKeepingErrno(scratch);
    reason = "a copy into " + std::string(target) + " was cut short (" + reason + ")";
    return false;
  }
  return TakeBackMark(scratch, scratchName, reason);
}

// The rename refused by the sticky bit: the finished new file of
// `written` bytes copied into the target through its mark.  Before the
// mark is on the disk the target is untouched and the new file is left
// unmarked, for the caller to remove.
bool CommitByCopy(const RewriteFile& rewrite, long written, std::string& reason) {
  struct stat status {};
  int target = OpenRegularOfOneName(rewrite.target, O_WRONLY, status);
  if (target < 0) return Failed(reason);
  DiskClose(target);  // one this process may write: checked before anything is marked
  int scratch = OpenRegularOfOneName(rewrite.scratchName, O_RDWR | O_APPEND, status);
  if (scratch >= 0 && status.st_size != off_t(written)) {
    DiskClose(scratch);
    errno = EPERM;  // not the file this process wrote
    scratch = -1;
  }
  if (scratch < 0) return Failed(reason);
  std::string mark = CopyMarkOf(written);
  if (!WriteAll(scratch, mark.data(), mark.size()) || !Flushed(scratch)) {
    Failed(reason);
    DiskTruncate(scratch, off_t(written));
    DiskClose(scratch);
    return false;
  }
  return CopyIntoTarget(scratch, rewrite.scratchName, rewrite.target, written, reason);
}

// Whether the new file carries the mark of a copy under way.
bool IsMarked(const char* scratchName) {
  struct stat status {};
  long length = -1;
  int scratch = OpenRegularOfOneName(scratchName, O_RDONLY, status);
  bool marked = scratch >= 0 && ReadCopyMark(scratch, status.st_size, length) && length >= 0;
  if (scratch >= 0) DiskClose(scratch);
  return marked;
}

}  // namespace

bool FileAppendReadAt(const AppendFile& file, long at, char* bytes, size_t size, size_t& got, std::string& reason) {
  ssize_t read;
  do read = DiskReadAt(file.descriptor, bytes, size, off_t(at));
  while (read < 0 && errno == EINTR);
  if (read < 0) return Failed(reason);
  got = size_t(read);
  return true;
}

// A borrowed new file stays its owner's: only he may change it.
bool RewriteBegin(RewriteFile& rewrite, const char* scratchName, const char* target, const AppendFile& model,
                  std::string& reason) {
  rewrite = RewriteFile{};
  rewrite.scratchName = scratchName;
  rewrite.target = target;
  struct stat status {};
  if (DiskStatus(model.descriptor, status) != 0) return Failed(reason);
  rewrite.descriptor = CreateScratch(rewrite);
  if (rewrite.descriptor < 0) return Failed(reason);
  if (!rewrite.borrowed) {
    if (int error = TakeOwnerAndMode(rewrite.descriptor, status); error != 0) {
      errno = error;
      Failed(reason);
      RewriteDiscard(rewrite);
      return false;
    }
  }
  return true;
}

bool RewriteWrite(RewriteFile& rewrite, std::string_view bytes, std::string& reason) {
  return WriteAll(rewrite.descriptor, bytes.data(), bytes.size()) || Failed(reason);
}

// A full or failing disk shows in fsync, before the old file is given up.
bool RewriteCommit(RewriteFile& rewrite, std::string& reason) {
  struct stat status {};
  bool whole = Flushed(rewrite.descriptor) && DiskStatus(rewrite.descriptor, status) == 0;
  if (!whole) Failed(reason);
  int descriptor = rewrite.descriptor;
  rewrite.descriptor = -1;
  if (DiskClose(descriptor) != 0 && errno != EINTR && whole) whole = Failed(reason);
  if (!whole) {
    DiskRemove(rewrite.scratchName);
    return false;
  }
  if (DiskRename(rewrite.scratchName, rewrite.target) == 0) {
    FileFlushDirectory();
    return true;
  }
  if (errno != EPERM) {
    Failed(reason);
    DiskRemove(rewrite.scratchName);
    return false;
  }
  if (CommitByCopy(rewrite, long(status.st_size), reason)) return true;
  if (!IsMarked(rewrite.scratchName)) DiskRemove(rewrite.scratchName);
  return false;
}

void RewriteDiscard(RewriteFile& rewrite) {
  if (rewrite.descriptor >= 0) DiskClose(rewrite.descriptor);
  rewrite.descriptor = -1;
  DiskRemove(rewrite.scratchName);
}

// A marked file that this process may read but not write (it keeps the
// permissions of its target) must wait for one who may take the mark back.
bool RewriteFinishCopy(const char* scratchName, const char* target, std::string& reason) {
  struct stat status {};
  if (DiskLinkStatus(scratchName, status) != 0) return errno == ENOENT || Failed(reason);
  if (!S_ISREG(status.st_mode) || status.st_size < off_t(CopyMarkOf(0).size())) return true;
  bool readOnly = false;
  int scratch = OpenRegularOfOneName(scratchName, O_RDWR, status);
  if (scratch < 0 && errno == EACCES) {
    readOnly = true;
    scratch = OpenRegularOfOneName(scratchName, O_RDONLY, status);
  }
  if (scratch < 0) return errno == ENOENT || errno == EPERM || errno == EACCES || Failed(reason);
  long length = -1;
  if (!ReadCopyMark(scratch, status.st_size, length)) {
    Failed(reason);
    DiskClose(scratch);
    return false;
  }
  if (length >= 0 && readOnly) {
    reason = "a copy into " + std::string(target) + " waits for a player who may write " + scratchName;
    length = -2;
  }
  if (length < 0) {
    DiskClose(scratch);
    return length == -1;
  }
  return CopyIntoTarget(scratch, scratchName, target, length, reason);
}
