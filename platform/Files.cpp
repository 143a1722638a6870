#include "platform/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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

// The report ends the program (in the tests, the virtual run).
void FileFail(FileId id, FileOp op, int dosError) {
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

// Any kind of entry of that name counts, as on the PC.
bool FileExists(const char* name) {
  struct stat status {};
  return stat(name, &status) == 0;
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
    int descriptor = open(name, flags | O_CLOEXEC, 0666);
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
  if (fstat(descriptor, &status) != 0) FailErrno(file, op);
  if (S_ISDIR(status.st_mode)) Fail(file, op, 5);
}

// Open with the given flags and take the result over.
static void OpenWith(CheckedFile& file, FileId id, const char* name, int flags, FileOp op) {
  int descriptor = OpenRetrying(name, flags);
  Adopt(file, id, name, flags, op, descriptor);
  if (flags & O_CREAT) ShareNewFileWithFolderGroup(file.descriptor, name);
}

// Reading and writing, an existing file only.
void FileOpenForUpdate(CheckedFile& file, FileId id, const char* name) {
  OpenWith(file, id, name, O_RDWR, FileOp::Open);
}

// Reading only, an existing file only.
void FileOpenForReading(CheckedFile& file, FileId id, const char* name) {
  OpenWith(file, id, name, O_RDONLY, FileOp::Open);
}

// Create or empty the file, then reading and writing.
void FileCreate(CheckedFile& file, FileId id, const char* name) {
  OpenWith(file, id, name, O_RDWR | O_CREAT | O_TRUNC, FileOp::Create);
}

// Open an existing file; only a missing one is created (never truncated, so
// a file another process created meanwhile is kept).
void FileOpenOrCreate(CheckedFile& file, FileId id, const char* name) {
  int descriptor = OpenRetrying(name, O_RDWR);
  if (descriptor < 0 && errno == ENOENT) {
    OpenWith(file, id, name, O_RDWR | O_CREAT, FileOp::Create);
  } else {
    Adopt(file, id, name, O_RDWR, FileOp::Open, descriptor);
  }
}

// Whether the name still refers to the open file (same device and inode).
static bool NameIsOpenFile(CheckedFile& file) {
  struct stat opened {}, named {};
  if (fstat(file.descriptor, &opened) != 0) FailErrno(file, FileOp::Lock);
  if (stat(file.name, &named) != 0) {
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
    while (flock(file.descriptor, LOCK_EX) != 0) {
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
    int flags = file.openFlags & ~(O_TRUNC | O_EXCL);
    OpenWith(file, file.id, file.name, flags, (flags & O_CREAT) ? FileOp::Create : FileOp::Open);
  }
}

// The length from the file itself, so appends by others count.
long FileSize(CheckedFile& file) {
  struct stat status {};
  if (fstat(file.descriptor, &status) != 0) FailErrno(file, FileOp::Size);
  return long(status.st_size);
}

// Device and inode, as the lock compares them.
FileIdentity FileIdentityOf(CheckedFile& file) {
  struct stat status {};
  if (fstat(file.descriptor, &status) != 0) FailErrno(file, FileOp::Size);
  return FileIdentity{uint64_t(status.st_dev), uint64_t(status.st_ino)};
}

// Where the next read or write starts.
long FilePosition(CheckedFile& file) {
  off_t position = lseek(file.descriptor, 0, SEEK_CUR);
  if (position < 0) FailErrno(file, FileOp::Seek);
  return long(position);
}

// A negative offset is a failure of the position, never a wrap.
void FileSeek(CheckedFile& file, long offset) {
  if (offset < 0) Fail(file, FileOp::Seek, 162);
  if (lseek(file.descriptor, off_t(offset), SEEK_SET) < 0) FailErrno(file, FileOp::Seek);
}

// Read until `size` bytes or the end of the file.
size_t FileReadSome(CheckedFile& file, void* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t got = read(file.descriptor, static_cast<char*>(buffer) + done, size - done);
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
  off_t reached = lseek(file.descriptor, 0, SEEK_CUR);
  struct stat status {};
  if (stored > 0 && reached >= off_t(stored) && fstat(file.descriptor, &status) == 0 &&
      status.st_size == reached) {
    while (ftruncate(file.descriptor, reached - off_t(stored)) != 0 && errno == EINTR) {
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
    ssize_t put = write(file.descriptor, static_cast<const char*>(buffer) + done, size - done);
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
  if ((file.openFlags & O_ACCMODE) != O_RDONLY && fsync(file.descriptor) != 0 &&
      errno != EINVAL && errno != EROFS) {
    FailErrno(file, FileOp::Close);
  }
  int descriptor = file.descriptor;
  file.descriptor = -1;
  if (close(descriptor) != 0 && errno != EINTR) {
    int saved = errno;
    FileFail(file.id, FileOp::Close, DosErrorNumber(saved, FileOp::Close));
  }
}

// Close on the way out of a failure; errors are of no use any more.
void FileAbandon(CheckedFile& file) {
  if (file.descriptor >= 0) close(file.descriptor);
  file.descriptor = -1;
}

// Rename in one step, then flush the directory so the new name survives a
// crash (a directory that cannot be flushed is no failure of the rename).
void FileRename(FileId id, const char* from, const char* to) {
  if (rename(from, to) != 0) {
    int saved = errno;
    FileFail(id, FileOp::Rename, DosErrorNumber(saved, FileOp::Rename));
  }
  int directory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    fsync(directory);
    close(directory);
  }
}

// A missing file is no failure.
void FileRemoveQuietly(const char* name) { unlink(name); }

// As the flush of FileClose: a file that cannot be flushed at all (EINVAL,
// EROFS) has nothing waiting.
void FileFlush(CheckedFile& file) {
  if (fsync(file.descriptor) != 0 && errno != EINVAL && errno != EROFS) FailErrno(file, FileOp::Close);
}
