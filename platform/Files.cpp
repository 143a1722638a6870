#include "platform/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Disk.h"
#include "platform/Exit.h"
#include "platform/FolderShare.h"
#include "platform/Process.h"

// Map errno onto the DOS numbers the game reports.
int DosErrorNumber(int errnoValue, FileOp op) {
  bool opening = op == FileOp::Open || op == FileOp::Create || op == FileOp::Rename ||
                 op == FileOp::Remove;
  switch (errnoValue) {
    case ENOENT:
      return op == FileOp::Create ? 3 : 2;  // a create fails so only for a missing directory
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
    case EBUSY:
      return 5;
    case EROFS:
      return 150;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EPIPE:
      return opening ? 5 : 101;  // no room for a directory entry, or for the data (or no reader)
    case EIO:
      if (op == FileOp::Read) return 161;
      if (op == FileOp::Write || op == FileOp::Close) return 160;
      return 162;
    default:
      return opening ? 5 : 162;
  }
}

// The new files a failure removes (FileRemoveOnFailure).
static const char* NewFilesPending[4] = {};

void FileRemoveOnFailure(const char* name) {
  for (const char*& slot : NewFilesPending) {
    if (slot == nullptr) {
      slot = name;
      return;
    }
  }
}

void FileKeepOnFailure(const char* name) {
  for (const char*& slot : NewFilesPending)
    if (slot != nullptr && std::strcmp(slot, name) == 0) slot = nullptr;
}

// The report ends the program (in the tests, the virtual run), with no new
// file of a change left half made beside the file it was to replace.
void FileFail(FileId id, FileOp op, int dosError) {
  for (const char*& slot : NewFilesPending) {
    if (slot != nullptr) DiskRemove(slot);
    slot = nullptr;
  }
  RunTimeErrorReport(dosError, static_cast<uint16_t>(id), static_cast<uint16_t>(op));
}

// Close the descriptor (nothing more is written) and report the failure.
[[noreturn]] static void Fail(CheckedFile& file, FileOp op, int dosError) {
  FileAbandon(file);
  FileFail(file.id, op, dosError);
}

// Report the failure that errno describes.
[[noreturn]] static void FailErrno(CheckedFile& file, FileOp op) {
  int saved = errno;
  Fail(file, op, DosErrorNumber(saved, op));
}

// Any kind of entry of that name counts, as on the PC; so does one that
// cannot be looked at (a failing disk): its open then reports why, where
// "not found" would send the player looking for a file that is there.
bool FileExists(const char* name) {
  struct stat status {};
  return DiskNameStatus(name, status) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

// A call cut short by a signal: a signal that ends the program ends it here,
// whatever the call waited for (a FIFO in a file's place waits for ever);
// any other signal lets the call go on.
static void EndOnPendingSignal() {
  if (int signal = ProcessPendingSignal(); signal != 0) ProcessExit(128 + signal);
}

// The same, with the file closed first.
static void EndOnPendingSignal(CheckedFile& file) {
  if (ProcessPendingSignal() == 0) return;
  FileAbandon(file);
  EndOnPendingSignal();
}

// open(2), repeated when a signal interrupts it.
static int OpenRetrying(const char* name, int flags) {
  for (;;) {
    int descriptor = DiskOpen(name, flags | O_CLOEXEC, 0666);
    if (descriptor >= 0 || errno != EINTR) return descriptor;
    EndOnPendingSignal();
  }
}

// Take over the result of an open; a failure, or a directory of that name
// (access denied, as it was on the PC), is reported against `op`.
static void Adopt(CheckedFile& file, FileId id, const char* name, int flags, FileOp op, int descriptor) {
  int saved = errno;
  file.descriptor = descriptor;
  file.id = id;
  file.name = name;
  file.openFlags = flags;
  if (descriptor < 0) Fail(file, op, DosErrorNumber(saved, op));
  struct stat status {};
  if (DiskStatus(descriptor, status) != 0) FailErrno(file, op);
  if (S_ISDIR(status.st_mode)) Fail(file, op, 5);
}

// Open with the given flags and take the result over.
static void OpenWith(CheckedFile& file, FileId id, const char* name, int flags, FileOp op) {
  int descriptor = OpenRetrying(name, flags);
  Adopt(file, id, name, flags, op, descriptor);
}

// Reading and writing, an existing file only.
void FileOpenForUpdate(CheckedFile& file, FileId id, const char* name) {
  OpenWith(file, id, name, O_RDWR, FileOp::Open);
}

// Reading only, an existing file only.
void FileOpenForReading(CheckedFile& file, FileId id, const char* name) {
  OpenWith(file, id, name, O_RDONLY, FileOp::Open);
}

// The one place where the game's files come into being: O_EXCL makes the
// name new, so that neither an existing file nor a link someone put there
// (O_EXCL follows none) is ever written through; in a group's folder the
// new file is the group's before anything is written to it.
int FileCreateNew(const char* name, int flags) {
  for (;;) {
    int descriptor = DiskOpen(name, flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor >= 0) ShareNewFileWithFolderGroup(descriptor, name);
    if (descriptor >= 0 || errno != EINTR) return descriptor;
  }
}

// A name that is a symbolic link (to nothing, where an open found nothing).
static bool NameIsALink(const char* name) {
  struct stat status {};
  return DiskLinkStatus(name, status) == 0 && S_ISLNK(status.st_mode);
}

// An existing file is emptied, never through a link; a missing one is made.
void FileCreate(CheckedFile& file, FileId id, const char* name) {
  int descriptor = OpenRetrying(name, O_RDWR | O_TRUNC | O_NOFOLLOW);
  if (descriptor < 0 && errno == ENOENT) descriptor = FileCreateNew(name, O_RDWR);
  Adopt(file, id, name, O_RDWR, FileOp::Create, descriptor);
}

// An existing file is opened, through a link if it is one (a club may keep
// its member file elsewhere), and never emptied; a missing one is created
// under this name itself.  One another process created meanwhile is opened
// instead; a link to nothing is refused as a file that may not be created
// (EEXIST, error 5), so nothing is created where it points.  O_CREAT in the
// flags kept marks the file for FileLockExclusive to create again.
void FileOpenOrCreate(CheckedFile& file, FileId id, const char* name) {
  for (;;) {
    int descriptor = OpenRetrying(name, O_RDWR);
    if (descriptor >= 0 || errno != ENOENT) {
      Adopt(file, id, name, O_RDWR | O_CREAT, FileOp::Open, descriptor);
      return;
    }
    descriptor = FileCreateNew(name, O_RDWR);
    int saved = errno;
    if (descriptor >= 0 || saved != EEXIST || NameIsALink(name)) {
      errno = saved;
      Adopt(file, id, name, O_RDWR | O_CREAT, FileOp::Create, descriptor);
      return;
    }
  }
}

// Whether the name still refers to the open file (same device and inode).
static bool NameIsOpenFile(CheckedFile& file) {
  struct stat opened {}, named {};
  if (DiskStatus(file.descriptor, opened) != 0) FailErrno(file, FileOp::Lock);
  if (DiskNameStatus(file.name, named) != 0) {
    if (errno == ENOENT) return false;
    FailErrno(file, FileOp::Lock);
  }
  return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Lock, then make sure the locked file is still the one of that name: an
// import replaces the file by renaming, and whoever waited for the lock on
// the old one must move on to the new one.
void FileLockExclusive(CheckedFile& file) {
  for (;;) {
    while (DiskLock(file.descriptor, LOCK_EX) != 0) {
      if (errno != EINTR) FailErrno(file, FileOp::Lock);
      // A signal that ends the program must not wait for the lock: nothing
      // has been written under it yet.
      if (int signal = ProcessPendingSignal(); signal != 0) {
        FileAbandon(file);
        ProcessExit(128 + signal);
      }
    }
    if (NameIsOpenFile(file)) return;
    FileAbandon(file);
    if (file.openFlags & O_CREAT) {
      FileOpenOrCreate(file, file.id, file.name);
    } else {
      OpenWith(file, file.id, file.name, file.openFlags, FileOp::Open);
    }
  }
}

// The length from the file itself, so appends by others count.
long FileSize(CheckedFile& file) {
  struct stat status {};
  if (DiskStatus(file.descriptor, status) != 0) FailErrno(file, FileOp::Size);
  return long(status.st_size);
}

// Device and inode, as the lock compares them.
FileIdentity FileIdentityOf(CheckedFile& file) {
  struct stat status {};
  if (DiskStatus(file.descriptor, status) != 0) FailErrno(file, FileOp::Size);
  return FileIdentity{uint64_t(status.st_dev), uint64_t(status.st_ino)};
}

// Where the next read or write starts.
long FilePosition(CheckedFile& file) {
  off_t position = DiskSeek(file.descriptor, 0, SEEK_CUR);
  if (position < 0) FailErrno(file, FileOp::Seek);
  return long(position);
}

// A negative offset is a failure of the position, never a wrap.
void FileSeek(CheckedFile& file, long offset) {
  if (offset < 0) Fail(file, FileOp::Seek, 162);
  if (DiskSeek(file.descriptor, off_t(offset), SEEK_SET) < 0) FailErrno(file, FileOp::Seek);
}

// Read until `size` bytes or the end of the file.
size_t FileReadSome(CheckedFile& file, void* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t got = DiskRead(file.descriptor, static_cast<char*>(buffer) + done, size - done);
    if (got < 0) {
      if (errno == EINTR) {
        EndOnPendingSignal(file);
        continue;
      }
      FailErrno(file, FileOp::Read);
    }
    if (got == 0) break;
    done += size_t(got);
    // A read that never has to wait (a link to /dev/zero in the dump's place
    // reads for ever) is never cut short by the signal: look for it here too.
    EndOnPendingSignal(file);
  }
  return done;
}

// A read that ends early means the file ends inside a block.
void FileRead(CheckedFile& file, void* buffer, size_t size) {
  if (FileReadSome(file, buffer, size) != size) Fail(file, FileOp::Read, 100);
}

// A write that failed part-way is taken back before it is reported: when
// the part it stored ends at the file's end, the file is cut back to where
// the write began, so that no piece of a record or a line stays behind (a
// member file that ends inside a record locks every player out).  The game
// writes either at a file's end or inside it, so that is the length the
// file had before; a write inside it adds nothing and is not cut.
static void TakeBackPartialWrite(CheckedFile& file, size_t stored) {
  off_t reached = DiskSeek(file.descriptor, 0, SEEK_CUR);
  struct stat status {};
  if (stored > 0 && reached >= off_t(stored) && DiskStatus(file.descriptor, status) == 0 &&
      status.st_size == reached) {
    while (DiskTruncate(file.descriptor, reached - off_t(stored)) != 0 && errno == EINTR) {
    }
  }
}

[[noreturn]] static void FailWrite(CheckedFile& file, size_t stored, int dosError) {
  TakeBackPartialWrite(file, stored);
  Fail(file, FileOp::Write, dosError);
}

// Write all of it; a write that stores nothing more is a full disk (or a
// file-size limit, which ends the write the same way when SIGXFSZ is
// ignored).
void FileWrite(CheckedFile& file, const void* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t put = DiskWrite(file.descriptor, static_cast<const char*>(buffer) + done, size - done);
    if (put < 0) {
      if (errno == EINTR) {
        // A signal that ends the program leaves no piece of the write behind.
        if (ProcessPendingSignal() != 0) TakeBackPartialWrite(file, done);
        EndOnPendingSignal(file);
        continue;
      }
      FailWrite(file, done, DosErrorNumber(errno, FileOp::Write));
    }
    if (put == 0) FailWrite(file, done, 101);
    done += size_t(put);
  }
}

// Text is written as its bytes, unchanged.
void FileWriteText(CheckedFile& file, std::string_view text) { FileWrite(file, text.data(), text.size()); }

// A written file is flushed to the disk first, so that a full or failing
// disk is reported here rather than lost; closing releases the lock.
void FileClose(CheckedFile& file) {
  if (file.descriptor < 0) return;
  if ((file.openFlags & O_ACCMODE) != O_RDONLY && DiskFlush(file.descriptor) != 0 &&
      errno != EINVAL && errno != EROFS) {
    FailErrno(file, FileOp::Close);
  }
  int descriptor = file.descriptor;
  file.descriptor = -1;
  if (DiskClose(descriptor) != 0 && errno != EINTR) {
    int saved = errno;
    FileFail(file.id, FileOp::Close, DosErrorNumber(saved, FileOp::Close));
  }
}

// Close on the way out of a failure; errors are of no use any more.
void FileAbandon(CheckedFile& file) {
  if (file.descriptor >= 0) DiskClose(file.descriptor);
  file.descriptor = -1;
}

// A directory that cannot be flushed has nothing to lose by it: no failure.
void FileFlushDirectory() {
  int directory = DiskOpen(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    DiskFlush(directory);
    DiskClose(directory);
  }
}

// Rename in one step, then flush the directory so the new name survives a
// crash.
void FileRename(FileId id, const char* from, const char* to) {
  if (DiskRename(from, to) != 0) {
    int saved = errno;
    FileFail(id, FileOp::Rename, DosErrorNumber(saved, FileOp::Rename));
  }
  FileFlushDirectory();
}

// A missing file is no failure.
void FileRemoveQuietly(const char* name) { DiskRemove(name); }

// As the flush of FileClose: a file that cannot be flushed at all (EINVAL,
// EROFS) has nothing waiting.
void FileFlush(CheckedFile& file) {
  if (DiskFlush(file.descriptor) != 0 && errno != EINVAL && errno != EROFS) FailErrno(file, FileOp::Close);
}
