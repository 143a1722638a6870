// The file calls, straight to the system.

#include "platform/Disk.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

// A failure comes back as -1 with the reason in errno, here and in the calls below; mode counts
// only when flags create the file.
int DiskOpen(const char* name, int flags, mode_t mode) { return open(name, flags, mode); }
int DiskClose(int descriptor) { return close(descriptor); }
ssize_t DiskRead(int descriptor, void* buffer, size_t size) { return read(descriptor, buffer, size); }
// Leaves the descriptor's own offset where it was, unlike DiskRead.
ssize_t DiskReadAt(int descriptor, void* buffer, size_t size, off_t offset) {
  return pread(descriptor, buffer, size, offset);
}
// May store fewer bytes than asked, so the count returned must be checked.
ssize_t DiskWrite(int descriptor, const void* buffer, size_t size) { return write(descriptor, buffer, size); }
ssize_t DiskWriteAt(int descriptor, const void* buffer, size_t size, off_t offset) {
  return pwrite(descriptor, buffer, size, offset);
}
off_t DiskSeek(int descriptor, off_t offset, int whence) { return lseek(descriptor, offset, whence); }
// Returns once the file's data has been handed to the device; a new name in its directory is not
// covered.
int DiskFlush(int descriptor) { return fsync(descriptor); }
int DiskTruncate(int descriptor, off_t length) { return ftruncate(descriptor, length); }
// The lock belongs to the open file, so duplicated descriptors share it; without LOCK_NB the call
// waits.
int DiskLock(int descriptor, int operation) { return flock(descriptor, operation); }
int DiskStatus(int descriptor, struct stat& status) { return fstat(descriptor, &status); }
int DiskNameStatus(const char* name, struct stat& status) { return stat(name, &status); }
// Describes a symbolic link itself, where DiskNameStatus follows it.
int DiskLinkStatus(const char* name, struct stat& status) { return lstat(name, &status); }
// Replaces an existing target in one step, within one file system only.
int DiskRename(const char* from, const char* to) { return rename(from, to); }
int DiskRemove(const char* name) { return unlink(name); }
int DiskChangeOwner(int descriptor, uid_t owner, gid_t group) { return fchown(descriptor, owner, group); }
int DiskChangeMode(int descriptor, mode_t mode) { return fchmod(descriptor, mode); }
