// The file calls' twin: every call reaches the system as in the game, and
// is counted and logged on the way; one of them may be made to fail, or to
// end the run as a kill at that point would.

#include "platform/Disk.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/virtual/Virtual.h"
#include "platform/virtual/VirtualMachine.h"

static std::vector<std::string> CallLog;
static long FailingCall = 0, FailingError = 0, KillingCall = 0;
static std::map<int, std::string> OpenNames;  // descriptors opened through DiskOpen, with their names
static std::function<void()> Watch;

void VirtualDiskReset() {
  CallLog.clear();
  FailingCall = FailingError = KillingCall = 0;
  OpenNames.clear();  // a descriptor an earlier test left open stays its own
  Watch = nullptr;
}

long VirtualDiskCallCount() { return long(CallLog.size()); }
const std::vector<std::string>& VirtualDiskCallLog() { return CallLog; }
void VirtualFailDiskCall(long n, int error) {
  FailingCall = n;
  FailingError = error;
}
void VirtualKillAtDiskCall(long n) { KillingCall = n; }
void VirtualWatchDiskCalls(std::function<void()> watch) { Watch = std::move(watch); }

void VirtualCloseDiskFiles() {
  for (const auto& [descriptor, name] : OpenNames) close(descriptor);
  OpenNames.clear();
}

// Count and log the call; false (errno set) when it is the one to fail.
// The one to kill at never returns.
static bool Pass(const char* call, const std::string& subject) {
  if (Watch) Watch();
  CallLog.push_back(std::string(call) + " " + subject);
  long n = long(CallLog.size());
  if (n == KillingCall) {
    VirtualCloseDiskFiles();
    throw VirtualExitSignal{128 + SIGKILL};
  }
  if (n != FailingCall) return true;
  errno = int(FailingError);
  return false;
}

static std::string NameOf(int descriptor) {
  auto found = OpenNames.find(descriptor);
  return found == OpenNames.end() ? std::to_string(descriptor) : found->second;
}

int DiskOpen(const char* name, int flags, mode_t mode) {
  if (!Pass("open", name)) return -1;
  int descriptor = open(name, flags, mode);
  if (descriptor >= 0) OpenNames[descriptor] = name;
  return descriptor;
}

int DiskClose(int descriptor) {
  if (!Pass("close", NameOf(descriptor))) {
    // A close that fails has still released the descriptor.
    close(descriptor);
    OpenNames.erase(descriptor);
    return -1;
  }
  OpenNames.erase(descriptor);
  return close(descriptor);
}

ssize_t DiskRead(int descriptor, void* buffer, size_t size) {
  return Pass("read", NameOf(descriptor)) ? read(descriptor, buffer, size) : -1;
}
ssize_t DiskReadAt(int descriptor, void* buffer, size_t size, off_t offset) {
  return Pass("pread", NameOf(descriptor)) ? pread(descriptor, buffer, size, offset) : -1;
}
ssize_t DiskWrite(int descriptor, const void* buffer, size_t size) {
  return Pass("write", NameOf(descriptor)) ? write(descriptor, buffer, size) : -1;
}
off_t DiskSeek(int descriptor, off_t offset, int whence) {
  return Pass("lseek", NameOf(descriptor)) ? lseek(descriptor, offset, whence) : -1;
}
int DiskFlush(int descriptor) { return Pass("fsync", NameOf(descriptor)) ? fsync(descriptor) : -1; }
int DiskTruncate(int descriptor, off_t length) {
  return Pass("ftruncate", NameOf(descriptor)) ? ftruncate(descriptor, length) : -1;
}
int DiskLock(int descriptor, int operation) {
  return Pass("flock", NameOf(descriptor)) ? flock(descriptor, operation) : -1;
}
int DiskStatus(int descriptor, struct stat& status) {
  return Pass("fstat", NameOf(descriptor)) ? fstat(descriptor, &status) : -1;
}
int DiskNameStatus(const char* name, struct stat& status) { return Pass("stat", name) ? stat(name, &status) : -1; }
int DiskLinkStatus(const char* name, struct stat& status) {
  return Pass("lstat", name) ? lstat(name, &status) : -1;
}
int DiskRename(const char* from, const char* to) {
  return Pass("rename", std::string(from) + " " + to) ? rename(from, to) : -1;
}
int DiskRemove(const char* name) { return Pass("unlink", name) ? unlink(name) : -1; }
int DiskChangeOwner(int descriptor, uid_t owner, gid_t group) {
  return Pass("fchown", NameOf(descriptor)) ? fchown(descriptor, owner, group) : -1;
}
int DiskChangeMode(int descriptor, mode_t mode) {
  return Pass("fchmod", NameOf(descriptor)) ? fchmod(descriptor, mode) : -1;
}
