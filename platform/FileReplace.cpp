#include "platform/FileReplace.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>

#include "platform/Disk.h"
#include "platform/FileReplaceByCopy.h"

// lstat, so that a link counts as no regular file.
bool RegularFileStatus(const char* name, struct stat& status) {
  return DiskLinkStatus(name, status) == 0 && S_ISREG(status.st_mode);
}

// The import takes the old member file's owner, group and permissions from
// here; a failure is reported as FileSize's, the other reader of a status.
void OpenFileStatus(CheckedFile& file, struct stat& status) {
  if (DiskStatus(file.descriptor, status) != 0) {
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
  if (replacement.inPlace) return;
  DiskRemove(replacement.file.name);
  FileKeepOnFailure(replacement.file.name);
}

// The owner and group of `model` where they differ and this process may set
// them (EPERM is what a player who is not root gets for someone else's user
// or group: he keeps what he has), then its permissions.  Set-user, set-group
// and sticky bits are not carried over: a data file has no use for them, and
// the file they would come from may be anyone's.
int TakeOwnerAndMode(int descriptor, const struct stat& model) {
  struct stat now {};
  if (DiskStatus(descriptor, now) != 0) return errno;
  if (now.st_uid != model.st_uid || now.st_gid != model.st_gid) {
    if (DiskChangeOwner(descriptor, model.st_uid, model.st_gid) != 0) {
      if (errno != EPERM) return errno;
      if (now.st_gid != model.st_gid && DiskChangeOwner(descriptor, uid_t(-1), model.st_gid) != 0 && errno != EPERM) {
        return errno;
      }
    }
  }
  if (DiskChangeMode(descriptor, model.st_mode & 0777) != 0) return errno;
  return 0;
}

// The new file takes the owner, group and permissions of `model`, if any.
// A borrowed one stays its owner's: only he may change it.
static void TakeModel(ReplacementFile& replacement, const struct stat* model) {
  if (model == nullptr || replacement.borrowed) return;
  if (int error = TakeOwnerAndMode(replacement.file.descriptor, *model); error != 0) {
    ReplacementFail(replacement, FileOp::Owner, DosErrorNumber(error, FileOp::Owner));
  }
}

// The target itself, emptied: a regular file of this one name only (a hard
// link would be emptied under its other name too), never through a link,
// and without waiting for a reader of a FIFO.  -1 for anything else, with
// errno: the failing call's, or EEXIST for a name that is no such file.
static int OpenInPlace(const char* target) {
  int descriptor;
  do {
    descriptor = DiskOpen(target, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    if (errno == ELOOP) errno = EEXIST;
    return -1;
  }
  struct stat status {};
  bool ok = DiskStatus(descriptor, status) == 0;
  if (ok && (!S_ISREG(status.st_mode) || status.st_nlink != 1)) {
    ok = false;
    errno = EEXIST;
  }
  if (ok && DiskTruncate(descriptor, 0) != 0) ok = false;
  if (ok) return descriptor;
  int saved = errno;
  DiskClose(descriptor);
  errno = saved;
  return -1;
}

// Afresh: the old name removed first, then O_EXCL and O_NOFOLLOW, so that
// nothing anyone put in its place is ever written through.  A leftover the
// sticky bit keeps (EPERM) is borrowed when it may be written.  -1 and
// errno on a failure.
static int OpenAfresh(ReplacementFile& replacement, FileId id, const char* scratchName, const char* target) {
  replacement.target = target;
  CheckedFile& file = replacement.file;
  file.id = id;
  file.name = scratchName;
  file.openFlags = O_WRONLY;
  bool kept = DiskRemove(scratchName) != 0 && errno == EPERM;
  file.descriptor = FileCreateNew(scratchName, O_WRONLY);
  if (file.descriptor < 0 && errno == EEXIST && kept) {
    file.descriptor = OpenInPlace(scratchName);
    replacement.borrowed = file.descriptor >= 0;
  }
  if (file.descriptor >= 0) FileRemoveOnFailure(scratchName);
  return file.descriptor;
}

// Whether `target` itself (not what a link there points at) is the file
// `spared` names: then replacing it would take that file's place (the
// member file kept elsewhere through a link that points here).
static bool TargetIsSpared(const char* target, const char* spared) {
  struct stat named {}, kept {};
  return spared != nullptr && DiskLinkStatus(target, named) == 0 && DiskNameStatus(spared, kept) == 0 &&
         named.st_dev == kept.st_dev && named.st_ino == kept.st_ino;
}

// A directory that may not be written still lets a player rewrite a file
// he may write, as he always could: nobody can plant a link there either.
void ReplacementCreateOrRewrite(ReplacementFile& replacement, FileId id, const char* scratchName,
                                const char* target, const struct stat* model, const char* spared) {
  if (TargetIsSpared(target, spared)) FileFail(id, FileOp::Create, 5);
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
    ssize_t put = DiskWrite(replacement.file.descriptor, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) ReplacementFail(replacement, FileOp::Write, 0);
    if (put == 0) ReplacementFail(replacement, FileOp::Write, 101);
    done += size_t(put);
    replacement.written += long(put);
  }
}

// A full or failing disk shows in fsync, before the old file is given up.
void ReplacementFinish(ReplacementFile& replacement) {
  CheckedFile& file = replacement.file;
  if (DiskFlush(file.descriptor) != 0 && errno != EINVAL && errno != EROFS) {
    ReplacementFail(replacement, FileOp::Close, 0);
  }
  int descriptor = file.descriptor;
  file.descriptor = -1;
  if (DiskClose(descriptor) != 0 && errno != EINTR) ReplacementFail(replacement, FileOp::Close, 0);
}

// The rename, then the directory flushed so the new name survives a crash.
// The sticky bit refuses the rename with EPERM (EACCES is a directory that
// may not be written).
void ReplacementInstall(ReplacementFile& replacement) {
  if (replacement.inPlace) return;
  if (DiskRename(replacement.file.name, replacement.target) != 0) {
    if (errno != EPERM) ReplacementFail(replacement, FileOp::Rename, 0);
    ReplacementInstallByCopy(replacement);
    return;
  }
  FileKeepOnFailure(replacement.file.name);
  FileFlushDirectory();
}

// The import installs its two files apart, the copy of the old member file
// first; a file alone is finished and installed at once.
void ReplacementCommit(ReplacementFile& replacement) {
  ReplacementFinish(replacement);
  ReplacementInstall(replacement);
}
