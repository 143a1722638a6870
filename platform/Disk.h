#pragma once
// The system's file calls beneath the checked files (Files, FileReplace,
// FileAppend): each is one POSIX call (open, close, read, write, or the one
// named beside it), with its result and errno.  The game links the real ones; the tests link a twin that passes
// every call through and can count them, fail one of them or end the run at
// one, so that every file operation of a session is proved to fail cleanly.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

int DiskOpen(const char* name, int flags, mode_t mode = 0);
int DiskClose(int descriptor);
ssize_t DiskRead(int descriptor, void* buffer, size_t size);
ssize_t DiskReadAt(int descriptor, void* buffer, size_t size, off_t offset);  // pread
ssize_t DiskWrite(int descriptor, const void* buffer, size_t size);
ssize_t DiskWriteAt(int descriptor, const void* buffer, size_t size, off_t offset);  // pwrite
off_t DiskSeek(int descriptor, off_t offset, int whence);                     // lseek
int DiskFlush(int descriptor);                                                // fsync
int DiskTruncate(int descriptor, off_t length);                               // ftruncate
int DiskLock(int descriptor, int operation);                                  // flock
int DiskStatus(int descriptor, struct stat& status);                          // fstat
int DiskNameStatus(const char* name, struct stat& status);                    // stat
int DiskLinkStatus(const char* name, struct stat& status);                    // lstat
int DiskRename(const char* from, const char* to);
int DiskRemove(const char* name);                                             // unlink
int DiskChangeOwner(int descriptor, uid_t owner, gid_t group);                // fchown
int DiskChangeMode(int descriptor, mode_t mode);                              // fchmod
