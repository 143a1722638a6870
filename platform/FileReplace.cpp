#include "platform/FileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

// Remove the scratch file, then report the failure of `op` with its errno
// (or `dosError` when the system gave none).
[[noreturn]] static void FailReplacing(FileId id, FileOp op, const char* scratchName, int descriptor,
                                       int dosError) {
  int saved = errno;
  if (descriptor >= 0) close(descriptor);
  unlink(scratchName);
  FileFail(id, op, dosError != 0 ? dosError : DosErrorNumber(saved, op));
}

// Write everything, retrying after interruptions and partial writes.
static void WriteWhole(FileId id, const char* scratchName, int descriptor, const void* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t put = write(descriptor, static_cast<const char*>(bytes) + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) FailReplacing(id, FileOp::Write, scratchName, descriptor, 0);
    if (put == 0) FailReplacing(id, FileOp::Write, scratchName, descriptor, 101);
    done += size_t(put);
  }
}

// Create afresh, write, flush and rename, removing the scratch file on any
// failure.
void FileReplaceWhole(FileId id, const char* scratchName, const char* target, const void* bytes,
                      size_t size) {
  // A scratch file left by an interrupted run goes first; the new one is then
  // created afresh, never through a link someone else put in its place.
  unlink(scratchName);
  int descriptor;
  do {
    descriptor = open(scratchName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) FailReplacing(id, FileOp::Create, scratchName, -1, 0);
  struct stat old {};
  if (stat(target, &old) == 0) fchmod(descriptor, old.st_mode & 07777);  // the players keep their access
  WriteWhole(id, scratchName, descriptor, bytes, size);
  if (fsync(descriptor) != 0 && errno != EINVAL && errno != EROFS) {
    FailReplacing(id, FileOp::Close, scratchName, descriptor, 0);
  }
  if (close(descriptor) != 0 && errno != EINTR) FailReplacing(id, FileOp::Close, scratchName, -1, 0);
  if (rename(scratchName, target) != 0) FailReplacing(id, FileOp::Rename, scratchName, -1, 0);
  int directory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    fsync(directory);
    close(directory);
  }
}
