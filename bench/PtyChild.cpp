// Programs in a pseudo-terminal of the benchmark's own, and what /proc
// tells about them.

#include "PtyChild.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

// Starts a program under a pseudo-terminal, follows its screen and reads its costs from /proc.
// SpawnInPty fills the PtyChild that the other terminal calls share; reading goes through
// ReadWithin, which feeds the screen and notes when output came. WaitForExit or StopChild reaps
// the program and closes the terminal. The /proc readers need only a pid and must be called before
// the program is reaped, while its entries still describe it.
int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void SpawnInPty(PtyChild& child, const std::vector<std::string>& argv,
                const std::vector<std::string>& env, const std::string& cwd) {
  // Both pointer arrays borrow the caller's strings and end in the null that execve requires. They
  // are built before the fork, so the child has only chdir and execve left to do.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  winsize size{};
  size.ws_row = ScreenRows;
  size.ws_col = ScreenCols;
  TermReset(child.screen);
  child.pid = forkpty(&child.master, nullptr, nullptr, &size);
  if (child.pid < 0) {
    perror("forkpty");
    std::exit(2);
  }
  // The child leaves by _exit, so the benchmark's exit handlers and copied stdio buffers do not
  // run a second time; 126 or 127 then shows up in the exit status.
  if (child.pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(126);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  // Without O_NONBLOCK the loop in ReadWaiting would block after the last waiting byte instead of
  // ending on EAGAIN.
  fcntl(child.master, F_SETFL, fcntl(child.master, F_GETFL) | O_NONBLOCK);
}

// Reads everything waiting now, which began to arrive at `arrivalNs`;
// returns the number of bytes.
static int64_t ReadWaiting(PtyChild& child, int64_t arrivalNs) {
  char buffer[65536];
  int64_t total = 0;
  for (;;) {
    ssize_t n = read(child.master, buffer, sizeof buffer);
    if (n > 0) {
      TermFeed(child.screen, buffer, static_cast<size_t>(n));
      if (child.capture != nullptr) child.capture->append(buffer, static_cast<size_t>(n));
      total += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (n < 0 && errno != EAGAIN)) child.closed = true;  // EIO: other side closed
    break;
  }
  // The whole batch bears the time taken before it was read, so the work of feeding the screen
  // does not delay the measured arrival.
  if (total > 0) {
    child.bytesRead += total;
    child.lastOutputNs = arrivalNs;
  }
  // Replies that feeding the screen produced go back to the program as terminal input, and are
  // cleared so that they are sent once.
  if (!child.screen.replies.empty()) {
    ssize_t ignored = write(child.master, child.screen.replies.data(), child.screen.replies.size());
    (void)ignored;
    child.screen.replies.clear();
  }
  return total;
}

// A result of 0 can mean a timeout, an interrupted wait or a terminal that has closed; `closed`
// tells the last apart.
int64_t ReadWithin(PtyChild& child, int64_t timeoutNs) {
  if (child.closed) return 0;
  pollfd fd{child.master, POLLIN, 0};
  // Splits the wait for ppoll: 2,500,000,000 ns becomes 2 s and 500,000,000 ns. A negative wait
  // becomes zero, a single look without waiting, since ppoll rejects negative times.
  timespec timeout{static_cast<time_t>(timeoutNs / 1000000000), static_cast<long>(timeoutNs % 1000000000)};
  if (timeoutNs < 0) timeout = {0, 0};
  int ready = ppoll(&fd, 1, &timeout, nullptr);
  int64_t arrival = NowNs();
  if (ready <= 0) return 0;
  // A hang-up is read too: output may still be waiting, and the failing read is what sets
  // `closed`.
  if (fd.revents & (POLLIN | POLLHUP | POLLERR)) return ReadWaiting(child, arrival);
  return 0;
}

int64_t ReadUntilQuiet(PtyChild& child, int64_t quietNs, int64_t maxNs) {
  int64_t deadline = NowNs() + maxNs;
  int64_t total = 0;
  while (!child.closed) {
    int64_t left = deadline - NowNs();
    if (left <= 0) break;
    // The quiet period starts afresh after each batch but is cut at the deadline: with 100 ms of
    // quiet asked and 30 ms left, it waits 30 ms.
    int64_t n = ReadWithin(child, left < quietNs ? left : quietNs);
    if (n == 0) break;
    total += n;
  }
  return total;
}

void SendByte(PtyChild& child, char key) {
  while (write(child.master, &key, 1) < 0 && errno == EINTR) {
  }
}

// On false the program is still unreaped and the terminal open, so the call can be repeated, as
// StopChild does after SIGKILL.
bool WaitForExit(PtyChild& child, int64_t timeoutNs) {
  int64_t deadline = NowNs() + timeoutNs;
  while (!child.reaped) {
    pid_t done = wait4(child.pid, &child.status, WNOHANG, &child.usage);
    if (done == child.pid) {
      child.reaped = true;
      break;
    }
    if (NowNs() >= deadline) return false;
    // A program blocked writing to a full terminal could never reach its exit.
    ReadWithin(child, 2000000);  // keep the terminal drained while it ends
    // Once closed, ReadWithin returns at once, so this 1 ms sleep keeps the loop from spinning.
    if (child.closed) {
      timespec pause{0, 1000000};
      nanosleep(&pause, nullptr);
    }
  }
  close(child.master);
  child.master = -1;
  return true;
}

void StopChild(PtyChild& child) {
  // After reaping, the pid may belong to another process and must not be signalled.
  if (child.reaped) return;
  kill(child.pid, SIGTERM);
  if (!WaitForExit(child, 2000000000)) {
    kill(child.pid, SIGKILL);
    WaitForExit(child, 2000000000);
  }
}

// The first number of a small /proc file, -1 when unreadable.
static int64_t FirstNumber(const std::string& path) {
  std::ifstream in(path);
  int64_t value = -1;
  if (!(in >> value)) return -1;
  return value;
}

// The kernel lists children by the thread that started them, so every thread's list is read. A
// process that is gone gives an empty result.
std::vector<pid_t> ProcessChildren(pid_t pid) {
  std::vector<pid_t> children;
  std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(taskDir.c_str());
  if (dir == nullptr) return children;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream list(taskDir + "/" + entry->d_name + "/children");
    for (pid_t child; list >> child;) children.push_back(child);
  }
  closedir(dir);
  return children;
}

// The scheduler's run time of one process's threads.
static int64_t ThreadsCpuNs(pid_t pid) {
  std::string taskDir = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(taskDir.c_str());
  if (dir == nullptr) return -1;
  int64_t total = 0;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    int64_t ns = FirstNumber(taskDir + "/" + entry->d_name + "/schedstat");
    // The first number of schedstat is the time spent on a CPU, in nanoseconds; a thread that
    // ended meanwhile gives -1 and adds nothing.
    if (ns > 0) total += ns;
  }
  closedir(dir);
  return total;
}

// The process and every process below it (a tone player, and whatever
// the audio libraries start in turn).
static std::vector<pid_t> ProcessTree(pid_t pid) {
  std::vector<pid_t> tree = {pid};
  // The list is its own queue, indexed because push_back may move it. No further process is
  // expanded once 64 are held.
  for (size_t i = 0; i < tree.size() && tree.size() < 64; ++i) {
    for (pid_t child : ProcessChildren(tree[i])) tree.push_back(child);
  }
  return tree;
}

int64_t ProcessCpuNs(pid_t pid) {
  int64_t total = ThreadsCpuNs(pid);
  if (total < 0) return total;
  std::vector<pid_t> tree = ProcessTree(pid);
  // Starts at 1 because tree[0] is `pid`, already counted. A descendant that vanished counts as 0,
  // so only the program itself can make the result -1.
  for (size_t i = 1; i < tree.size(); ++i) total += std::max<int64_t>(0, ThreadsCpuNs(tree[i]));
  return total;
}

// User plus system time of one process.
static int64_t OwnCpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The program's name stands in parentheses and may itself hold spaces or ')', so fields are
  // counted from the last ')'.
  size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  int64_t utime = 0, stime = 0;
  // Skipping ") " leaves the state, field 3 of the line, as the first field read; utime and stime
  // are then fields 14 and 15.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoll(field);
    if (i == 15) stime = std::stoll(field);
  }
  return utime + stime;
}

int64_t ProcessCpuTicks(pid_t pid) {
  int64_t total = OwnCpuTicks(pid);
  if (total < 0) return total;
  std::vector<pid_t> tree = ProcessTree(pid);
  for (size_t i = 1; i < tree.size(); ++i) total += std::max<int64_t>(0, OwnCpuTicks(tree[i]));
  return total;
}

// The number after `key` in a "key: value" /proc file, -1 when missing.
static int64_t KeyedNumber(const std::string& path, const std::string& key) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // atoll skips the padding and stops at the unit: "VmHWM:   5120 kB" gives 5120.
    if (line.compare(0, key.size(), key) == 0) return std::atoll(line.c_str() + key.size());
  }
  return -1;
}

int64_t ProcessWriteCalls(pid_t pid) {
  int64_t total = KeyedNumber("/proc/" + std::to_string(pid) + "/io", "syscw:");
  if (total < 0) return total;
  std::vector<pid_t> tree = ProcessTree(pid);
  for (size_t i = 1; i < tree.size(); ++i)
    total += std::max<int64_t>(0, KeyedNumber("/proc/" + std::to_string(tree[i]) + "/io", "syscw:"));
  return total;
}

// Counts this process alone, unlike ProcessWriteCalls, which adds its descendants.
int64_t ProcessBytesWritten(pid_t pid) {
  return KeyedNumber("/proc/" + std::to_string(pid) + "/io", "wchar:");
}

int64_t ProcessPeakKiB(pid_t pid) {
  return KeyedNumber("/proc/" + std::to_string(pid) + "/status", "VmHWM:");
}

ResidentKiB ProcessResident(pid_t pid) {
  std::string status = "/proc/" + std::to_string(pid) + "/status";
  return {KeyedNumber(status, "RssAnon:"), KeyedNumber(status, "RssFile:"), KeyedNumber(status, "RssShmem:")};
}

// A mapping's name in smaps: the file's own name, a kernel name in
// brackets, or nothing for anonymous memory.
static std::string MappingName(const std::string& header) {
  std::istringstream fields(header);
  std::string field, name;
  // Passes over the address range, permissions, offset, device and inode; the rest of the line is
  // the name, which may contain spaces.
  for (int i = 0; i < 5 && fields >> field; ++i) {
  }
  std::getline(fields >> std::ws, name);
  if (name.empty()) return "anonymous";
  if (name[0] == '[') return name;
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::vector<MappingKiB> ProcessMappings(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  std::vector<MappingKiB> mappings;
  std::string line, current;
  while (std::getline(in, line)) {
    // A field line such as "Rss:   12 kB" has a space after its first colon and none before it; a
    // mapping's header has spaces before the colon of its device number.
    size_t colon = line.find(':');
    bool field = colon != std::string::npos && colon + 1 < line.size() && line[colon + 1] == ' ' &&
                 line.find(' ') > colon;
    if (!field) {
      current = MappingName(line);
      continue;
    }
    if (line.compare(0, 4, "Rss:") != 0) continue;
    int64_t kib = std::atoll(line.c_str() + 4);
    // A file is usually mapped in several pieces, which are summed under one name: 100 and 20 KiB
    // become 120.
    auto found = std::find_if(mappings.begin(), mappings.end(), [&](const MappingKiB& m) { return m.name == current; });
    if (found == mappings.end()) mappings.push_back({current, kib});
    else found->rssKiB += kib;
  }
  std::sort(mappings.begin(), mappings.end(), [](const MappingKiB& a, const MappingKiB& b) { return a.rssKiB > b.rssKiB; });
  return mappings;
}
