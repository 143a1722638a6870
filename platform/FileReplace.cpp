#include "platform/FileReplace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/FolderShare.h"

// lstat, so that a link counts as no regular file.
bool RegularFileStatus(const char* name, struct stat& status) {
  return lstat(name, &status) == 0 && S_ISREG(status.st_mode);
}

// fstat, checked as every file operation is.
void OpenFileStatus(CheckedFile& file, struct stat& status) {
  if (fstat(file.descriptor, &status) != 0) {
    int saved = errno;
    FileAbandon(file);
    FileFail(file.id, FileOp::Size, DosErrorNumber(saved, FileOp::Size));
  }
}

// Remove the new file and its companion, then report the failure of `op`
// with its errno (or `dosError` when the system gave none).
void ReplacementFail(ReplacementFile& replacement, FileOp op, int dosError) {
  int saved = errno;
  ReplacementDiscard(replacement);
  if (replacement.companion != nullptr) ReplacementDiscard(*replacement.companion);
  FileFail(replacement.file.id, op, dosError != 0 ? dosError : DosErrorNumber(saved, op));
}

// Close if still open, and remove the new file's name (a file rewritten in
// place keeps its own).
void ReplacementDiscard(ReplacementFile& replacement) {
  FileAbandon(replacement.file);
  if (!replacement.inPlace) unlink(replacement.file.name);
}

// The owner and group of `model` where they differ and this process may set
// them (EPERM is what a player who is not root gets for someone else's user
// or group: he keeps what he has), then its permissions.  Set-user, set-group
// and sticky bits are not carried over: a data file has no use for them, and
// the file they would come from may be anyone's.
static int TakeOwnerAndMode(int descriptor, const struct stat& model) {
  struct stat now {};
  if (fstat(descriptor, &now) != 0) return errno;
  if (now.st_uid != model.st_uid || now.st_gid != model.st_gid) {
    if (fchown(descriptor, model.st_uid, model.st_gid) != 0) {
      if (errno != EPERM) return errno;
      if (now.st_gid != model.st_gid && fchown(descriptor, uid_t(-1), model.st_gid) != 0 && errno != EPERM) {
        return errno;
      }
    }
  }
  if (fchmod(descriptor, model.st_mode & 0777) != 0) return errno;
  return 0;
}

// The new file takes the owner, group and permissions of `model`, if any.
static void TakeModel(ReplacementFile& replacement, const struct stat* model) {
  if (model == nullptr) return;
  if (int error = TakeOwnerAndMode(replacement.file.descriptor, *model); error != 0) {
    ReplacementFail(replacement, FileOp::Owner, DosErrorNumber(error, FileOp::Owner));
  }
}

// Afresh: the old name removed first, then O_EXCL and O_NOFOLLOW, so that
// nothing anyone put in its place is ever written through.  -1 and errno on
// a failure.
static int OpenAfresh(ReplacementFile& replacement, FileId id, const char* scratchName, const char* target) {
  replacement.target = target;
  CheckedFile& file = replacement.file;
  file.id = id;
  file.name = scratchName;
  file.openFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
  unlink(scratchName);
  do {
    file.descriptor = open(scratchName, file.openFlags | O_CLOEXEC, 0666);
  } while (file.descriptor < 0 && errno == EINTR);
  if (file.descriptor >= 0) ShareNewFileWithFolderGroup(file.descriptor, scratchName);
  return file.descriptor;
}

// The target itself, emptied: a regular file only, never through a link,
// and without waiting for a reader of a FIFO.  -1 for anything else.
static int OpenInPlace(const char* target) {
  int descriptor;
  do {
    descriptor = open(target, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return -1;
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || ftruncate(descriptor, 0) != 0) {
    close(descriptor);
    return -1;
  }
  return descriptor;
}

// A directory that may not be written still lets a player rewrite a file
// he may write, as he always could: nobody can plant a link there either.
void ReplacementCreateOrRewrite(ReplacementFile& replacement, FileId id, const char* scratchName,
                                const char* target, const struct stat* model) {
  if (OpenAfresh(replacement, id, scratchName, target) < 0 && errno == EACCES) {
    if (int descriptor = OpenInPlace(target); descriptor >= 0) {
      replacement.file.descriptor = descriptor;
      replacement.inPlace = true;
      return;
    }
    errno = EACCES;  // the failure to report is the one of the new file
  }
  if (replacement.file.descriptor < 0) ReplacementFail(replacement, FileOp::Create, 0);
  TakeModel(replacement, model);
}

void ReplacementCreate(ReplacementFile& replacement, FileId id, const char* scratchName, const char* target,
                       const struct stat* model) {
  if (OpenAfresh(replacement, id, scratchName, target) < 0) ReplacementFail(replacement, FileOp::Create, 0);
  TakeModel(replacement, model);
}

// Retrying after interruptions and partial writes.
void ReplacementWrite(ReplacementFile& replacement, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = write(replacement.file.descriptor, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) ReplacementFail(replacement, FileOp::Write, 0);
    if (put == 0) ReplacementFail(replacement, FileOp::Write, 101);
    done += size_t(put);
  }
}

// A full or failing disk shows in fsync, before the old file is given up.
void ReplacementFinish(ReplacementFile& replacement) {
  CheckedFile& file = replacement.file;
  if (fsync(file.descriptor) != 0 && errno != EINVAL && errno != EROFS) {
    ReplacementFail(replacement, FileOp::Close, 0);
  }
  int descriptor = file.descriptor;
  file.descriptor = -1;
  if (close(descriptor) != 0 && errno != EINTR) ReplacementFail(replacement, FileOp::Close, 0);
}

// The rename, then the directory flushed so the new name survives a crash (a
// directory that cannot be flushed is no failure of the rename).
void ReplacementInstall(ReplacementFile& replacement) {
  if (replacement.inPlace) return;
  if (rename(replacement.file.name, replacement.target) != 0) ReplacementFail(replacement, FileOp::Rename, 0);
  int directory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    fsync(directory);
    close(directory);
  }
}

// Both steps, for a file that replaces nothing else alongside.
void ReplacementCommit(ReplacementFile& replacement) {
  ReplacementFinish(replacement);
  ReplacementInstall(replacement);
}
