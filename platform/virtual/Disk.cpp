// The file calls' twin: every call reaches the system as in the game, and
// is counted and logged on the way; one of them may be made to fail, or to
// end the run as a kill at that point would; and files may be another
// member's in a folder with the sticky bit, as the test process (root)
// never finds them.

#include "platform/Disk.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/virtual/Virtual.h"
#include "platform/virtual/VirtualMachine.h"

static long CallCount = 0;
static bool Logging = false;
static std::vector<std::string> CallLog;
static long FailingCall = 0, FailingError = 0, KillingCall = 0;
static std::map<int, std::string> OpenNames;  // descriptors opened through DiskOpen, with their names
static std::function<void()> Watch;
static std::vector<VirtualFile> OthersFiles;  // VirtualFilesOfAnotherMember

void VirtualDiskReset() {
  CallCount = 0;
  Logging = false;
  CallLog.clear();
  FailingCall = FailingError = KillingCall = 0;
  OpenNames.clear();  // a descriptor an earlier test left open stays its own
  Watch = nullptr;
  OthersFiles.clear();
}

long VirtualDiskCallCount() { return CallCount; }
void VirtualLogDiskCalls(bool on) { Logging = on; }
const std::vector<std::string>& VirtualDiskCallLog() { return CallLog; }
void VirtualFailDiskCall(long n, int error) {
  FailingCall = n;
  FailingError = error;
}
void VirtualKillAtDiskCall(long n) { KillingCall = n; }
void VirtualWatchDiskCalls(std::function<void()> watch) { Watch = std::move(watch); }

std::vector<VirtualFile> VirtualFilesNamed(const std::vector<std::string>& names) {
  std::vector<VirtualFile> files;
  for (const std::string& name : names) {
    struct stat status {};
    if (lstat(name.c_str(), &status) == 0) files.push_back({uint64_t(status.st_dev), uint64_t(status.st_ino)});
  }
  return files;
}

void VirtualFilesOfAnotherMember(const std::vector<VirtualFile>& files) { OthersFiles = files; }

// Whether the file of that status is one of another member's.
static bool OthersFile(const struct stat& status) {
  return std::any_of(OthersFiles.begin(), OthersFiles.end(), [&status](const VirtualFile& file) {
    return file.device == uint64_t(status.st_dev) && file.inode == uint64_t(status.st_ino);
  });
}

// What the sticky bit refuses a player who does not own the file: EPERM.
static bool StickyRefuses(const char* name) {
  struct stat status {};
  if (lstat(name, &status) != 0 || !OthersFile(status)) return false;
  errno = EPERM;
  return true;
}

// The same for a change of an open file's owner or permissions.
static bool OwnerRefuses(int descriptor) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !OthersFile(status)) return false;
  errno = EPERM;
  return true;
}

void VirtualCloseDiskFiles() {
  for (const auto& [descriptor, name] : OpenNames) close(descriptor);
  OpenNames.clear();
}

// Count the call (and log it, when asked); false (errno set) when it is the
// one to fail.  The one to kill at never returns.
static bool Pass(const char* call, std::string_view subject) {
  if (Watch) Watch();
  long n = ++CallCount;
  if (Logging) CallLog.push_back(std::string(call) + " " + std::string(subject));
  if (n == KillingCall) {
    VirtualCloseDiskFiles();
    throw VirtualExitSignal{128 + SIGKILL};
  }
  if (n != FailingCall) return true;
  errno = int(FailingError);
  return false;
}

// The same for a call on an open file, named as it was opened.
static bool PassOn(const char* call, int descriptor) {
  if (!Logging) return Pass(call, "");
  auto found = OpenNames.find(descriptor);
  return Pass(call, found == OpenNames.end() ? std::to_string(descriptor) : found->second);
}

int DiskOpen(const char* name, int flags, mode_t mode) {
  if (!Pass("open", Logging ? name : "")) return -1;
  int descriptor = open(name, flags, mode);
  if (descriptor >= 0) OpenNames[descriptor] = name;
  return descriptor;
}

int DiskClose(int descriptor) {
  if (!PassOn("close", descriptor)) {
    // A close that fails has still released the descriptor.
    close(descriptor);
    OpenNames.erase(descriptor);
    return -1;
  }
  OpenNames.erase(descriptor);
  return close(descriptor);
}

ssize_t DiskRead(int descriptor, void* buffer, size_t size) {
  return PassOn("read", descriptor) ? read(descriptor, buffer, size) : -1;
}
ssize_t DiskReadAt(int descriptor, void* buffer, size_t size, off_t offset) {
  return PassOn("pread", descriptor) ? pread(descriptor, buffer, size, offset) : -1;
}
ssize_t DiskWrite(int descriptor, const void* buffer, size_t size) {
  return PassOn("write", descriptor) ? write(descriptor, buffer, size) : -1;
}
ssize_t DiskWriteAt(int descriptor, const void* buffer, size_t size, off_t offset) {
  return PassOn("pwrite", descriptor) ? pwrite(descriptor, buffer, size, offset) : -1;
}
off_t DiskSeek(int descriptor, off_t offset, int whence) {
  return PassOn("lseek", descriptor) ? lseek(descriptor, offset, whence) : -1;
}
int DiskFlush(int descriptor) { return PassOn("fsync", descriptor) ? fsync(descriptor) : -1; }
int DiskTruncate(int descriptor, off_t length) {
  return PassOn("ftruncate", descriptor) ? ftruncate(descriptor, length) : -1;
}
int DiskLock(int descriptor, int operation) {
  return PassOn("flock", descriptor) ? flock(descriptor, operation) : -1;
}
int DiskStatus(int descriptor, struct stat& status) {
  return PassOn("fstat", descriptor) ? fstat(descriptor, &status) : -1;
}
int DiskNameStatus(const char* name, struct stat& status) {
  return Pass("stat", Logging ? name : "") ? stat(name, &status) : -1;
}
int DiskLinkStatus(const char* name, struct stat& status) {
  return Pass("lstat", Logging ? name : "") ? lstat(name, &status) : -1;
}
int DiskRename(const char* from, const char* to) {
  if (!Pass("rename", Logging ? std::string(from) + " " + to : std::string())) return -1;
  return StickyRefuses(from) || StickyRefuses(to) ? -1 : rename(from, to);
}
int DiskRemove(const char* name) {
  return Pass("unlink", Logging ? name : "") && !StickyRefuses(name) ? unlink(name) : -1;
}
int DiskChangeOwner(int descriptor, uid_t owner, gid_t group) {
  return PassOn("fchown", descriptor) && !OwnerRefuses(descriptor) ? fchown(descriptor, owner, group) : -1;
}
int DiskChangeMode(int descriptor, mode_t mode) {
  return PassOn("fchmod", descriptor) && !OwnerRefuses(descriptor) ? fchmod(descriptor, mode) : -1;
}
