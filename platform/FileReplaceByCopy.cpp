#include "platform/FileReplaceByCopy.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Disk.h"

constexpr std::string_view MarkStart = "keydash copy ";
constexpr size_t MarkDigits = 20;
constexpr size_t MarkSize = MarkStart.size() + MarkDigits + 1;
constexpr size_t CopyChunk = 65536;  // one read and one write of the copy

// The mark of a copy of `length` bytes under way.
std::string CopyMarkOf(long length) {
  char digits[MarkDigits + 1];
  std::snprintf(digits, sizeof digits, "%020ld", length);
  return std::string(MarkStart) + digits + "\n";
}

// The two files of a copy while they are open: the marked new file and its
// target.
struct CopyFiles {
  int scratch = -1;
  int target = -1;
};

// On the way out of a failure: nothing more is written.
static void CloseCopyFiles(CopyFiles& files) {
  if (files.scratch >= 0) DiskClose(files.scratch);
  if (files.target >= 0) DiskClose(files.target);
  files = CopyFiles{};
}

// The failure of `op` in the copy: `dosError`, or the one errno gives.
[[noreturn]] static void CopyFail(CopyFiles& files, FileId id, FileOp op, int dosError) {
  int saved = errno;
  CloseCopyFiles(files);
  FileFail(id, op, dosError != 0 ? dosError : DosErrorNumber(saved, op));
}

// Never through a link, never waiting for a FIFO's writer or reader, and a
// regular file of one name only: writing a hard link would change its other
// name too.  -1 with errno otherwise (EPERM for a name that is no such
// file); `status` is the open file's.
int OpenRegularOfOneName(const char* name, int flags, struct stat& status) {
  int descriptor;
  do descriptor = DiskOpen(name, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    if (errno == ELOOP) errno = EPERM;
    return -1;
  }
  bool usable = DiskStatus(descriptor, status) == 0;
  if (usable && (!S_ISREG(status.st_mode) || status.st_nlink != 1)) {
    usable = false;
    errno = EPERM;
  }
  if (usable) return descriptor;
  int saved = errno;
  DiskClose(descriptor);
  errno = saved;
  return -1;
}

bool WriteAll(int descriptor, const char* bytes, size_t size) {
  for (size_t done = 0; done < size;) {
    ssize_t put = DiskWrite(descriptor, bytes + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    if (put == 0) {
      errno = ENOSPC;
      return false;
    }
    done += size_t(put);
  }
  return true;
}

bool Flushed(int descriptor) { return DiskFlush(descriptor) == 0 || errno == EINVAL || errno == EROFS; }

// Whether an open new file of `size` bytes ends with the mark of a copy:
// `length` the length of the content before it, -1 for a file that does
// not end with the mark of that length.  False when it cannot be read.
bool ReadCopyMark(int scratch, off_t size, long& length) {
  length = -1;
  if (size < off_t(MarkSize)) return true;
  char mark[MarkSize];
  ssize_t got;
  do got = DiskReadAt(scratch, mark, MarkSize, size - off_t(MarkSize));
  while (got < 0 && errno == EINTR);
  if (got < 0) return false;
  long content = long(size) - long(MarkSize);
  if (got == ssize_t(MarkSize) && std::string_view(mark, MarkSize) == CopyMarkOf(content)) length = content;
  return true;
}

// The same of the copy under way, whose failure to read is the run-time
// error against `id`.
static long MarkedLength(CopyFiles& files, FileId id, off_t size) {
  long length;
  if (!ReadCopyMark(files.scratch, size, length)) CopyFail(files, id, FileOp::Read, 0);
  return length;
}

bool CopyMarkedContent(int scratch, int target, long length, FileOp& op) {
  std::vector<char> chunk(std::min(size_t(length), CopyChunk));
  for (long at = 0; at < length;) {
    size_t want = std::min(size_t(length - at), chunk.size());
    ssize_t got = DiskReadAt(scratch, chunk.data(), want, off_t(at));
    if (got < 0 && errno == EINTR) continue;
    op = FileOp::Read;
    if (got == 0) errno = 0;  // cut short by someone else
    if (got <= 0) return false;
    op = FileOp::Write;
    if (!WriteAll(target, chunk.data(), size_t(got))) return false;
    at += long(got);
  }
  op = FileOp::Write;
  if (DiskTruncate(target, off_t(length)) != 0) return false;
  op = FileOp::Close;
  return Flushed(target);
}

// The first `length` bytes of the marked file over the target from its
// start, then the target cut there and flushed: the copy is whole on the
// disk before its mark is taken back.
static void CopyContent(CopyFiles& files, FileId id, long length) {
  FileOp op = FileOp::Write;
  if (!CopyMarkedContent(files.scratch, files.target, length, op))
    CopyFail(files, id, op, op == FileOp::Read && errno == 0 ? 100 : 0);
  int target = files.target;
  files.target = -1;
  if (DiskClose(target) != 0 && errno != EINTR) CopyFail(files, id, FileOp::Close, 0);
}

// The new file emptied, and that on the disk before the lock is given up,
// so that the copy is never made again over what the next holders of the
// lock write; then removed, where this process may (its owner).  When that
// cannot be made sure of, the failure is reported, the file removed all
// the same where that is allowed.
static void TakeBackMark(CopyFiles& files, FileId id, const char* scratchName) {
  int error = 0;
  FileOp op = FileOp::Write;
  if (DiskTruncate(files.scratch, 0) != 0) {
    error = errno;
  } else if (!Flushed(files.scratch)) {
    error = errno;
    op = FileOp::Close;
  }
  CloseCopyFiles(files);
  DiskRemove(scratchName);
  if (error != 0) FileFail(id, op, DosErrorNumber(error, op));
}

// The target cannot be copied into: the failure is the rename's, as ever.
[[noreturn]] static void RefuseCopy(ReplacementFile& replacement, CopyFiles& files) {
  int saved = errno;
  CloseCopyFiles(files);
  errno = saved;
  ReplacementFail(replacement, FileOp::Rename, 0);
}

// Before the mark is on the disk the target is untouched: the new file
// loses the mark again and goes, as after any failure of a replacement.
[[noreturn]] static void AbandonCopy(ReplacementFile& replacement, CopyFiles& files, FileOp op) {
  int saved = errno;
  while (DiskTruncate(files.scratch, off_t(replacement.written)) != 0 && errno == EINTR) {
  }
  CloseCopyFiles(files);
  errno = saved;
  ReplacementFail(replacement, op, 0);
}

// The target is opened before the mark is written, so that one this process
// may not write is refused with nothing changed; a missing one is made only
// once the mark is on the disk, so that a run ended before that leaves no
// empty target where there was none.
void ReplacementInstallByCopy(ReplacementFile& replacement) {
  FileId id = replacement.file.id;
  CopyFiles files;
  struct stat status {};
  files.target = OpenRegularOfOneName(replacement.target, O_WRONLY, status);
  bool missing = files.target < 0 && errno == ENOENT;
  if (files.target < 0 && !missing) RefuseCopy(replacement, files);
  files.scratch = OpenRegularOfOneName(replacement.file.name, O_RDWR | O_APPEND, status);
  if (files.scratch >= 0 && status.st_size != off_t(replacement.written)) {
    errno = EPERM;  // not the file this process wrote
    RefuseCopy(replacement, files);
  }
  if (files.scratch < 0) RefuseCopy(replacement, files);

  std::string mark = CopyMarkOf(replacement.written);
  if (!WriteAll(files.scratch, mark.data(), mark.size())) AbandonCopy(replacement, files, FileOp::Write);
  if (!Flushed(files.scratch)) AbandonCopy(replacement, files, FileOp::Close);
  if (missing) files.target = FileCreateNew(replacement.target, O_WRONLY);
  if (files.target < 0) AbandonCopy(replacement, files, FileOp::Create);
  FileKeepOnFailure(replacement.file.name);  // marked: the copy can be finished from it now

  CopyContent(files, id, replacement.written);
  TakeBackMark(files, id, replacement.file.name);
}

// A marked file of this name may be read by one who may not write it (it
// keeps the permissions of its target); then the copy must wait for someone
// who may take the mark back.  A file this process may not even read is no
// copy it could have to finish: only who may write the target marks one,
// and the mark's file has the target's permissions.
void ReplacementFinishCopy(FileId id, const char* scratchName, const char* target) {
  struct stat status {};
  if (DiskLinkStatus(scratchName, status) != 0) {
    if (errno == ENOENT) return;
    FileFail(id, FileOp::Open, DosErrorNumber(errno, FileOp::Open));
  }
  if (!S_ISREG(status.st_mode) || status.st_size < off_t(MarkSize)) return;
  CopyFiles files;
  bool readOnly = false;
  files.scratch = OpenRegularOfOneName(scratchName, O_RDWR, status);
  if (files.scratch < 0 && errno == EACCES) {
    readOnly = true;
    files.scratch = OpenRegularOfOneName(scratchName, O_RDONLY, status);
  }
  if (files.scratch < 0) {
    if (errno == ENOENT || errno == EPERM || errno == EACCES) return;
    CopyFail(files, id, FileOp::Open, 0);
  }
  long length = MarkedLength(files, id, status.st_size);
  if (length < 0) {
    CloseCopyFiles(files);
    return;
  }
  if (readOnly) CopyFail(files, id, FileOp::Open, 5);
  files.target = OpenRegularOfOneName(target, O_WRONLY, status);
  if (files.target < 0 && errno != ENOENT) CopyFail(files, id, FileOp::Open, 0);
  if (files.target < 0) files.target = FileCreateNew(target, O_WRONLY);
  if (files.target < 0) CopyFail(files, id, FileOp::Create, 0);
  CopyContent(files, id, length);
  TakeBackMark(files, id, scratchName);
}

// Opened as the finishing step opens it, read-only, and checked by the same
// mark; nothing is reported.
bool ReplacementOpenMarked(FileId id, const char* scratchName, CheckedFile& file, long& length) {
  struct stat status {};
  int scratch = OpenRegularOfOneName(scratchName, O_RDONLY, status);
  if (scratch < 0) return false;
  if (!ReadCopyMark(scratch, status.st_size, length) || length < 0) {
    DiskClose(scratch);
    return false;
  }
  file = CheckedFile{};
  file.descriptor = scratch;
  file.id = id;
  file.name = scratchName;
  file.openFlags = O_RDONLY;
  return true;
}
