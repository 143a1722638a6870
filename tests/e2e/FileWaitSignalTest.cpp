// A signal that ends the program ends it in the middle of a file operation
// that waits, too: with a FIFO in a file's place the open waits for a
// writer, a read for data and a write for a reader, each for ever.  The
// file probe (file_probe.cpp) runs the game's own checked operations in a
// child process.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/TmuxSession.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/TempDir.h"

namespace {

struct FileWait {
  const char* operation;  // the probe's operation
  const char* kernelWait;  // part of the kernel's name for that wait (/proc/PID/wchan)
};

struct FileWaitCase {
  FileWait wait;
  int signal;
};
void PrintTo(const FileWaitCase& c, std::ostream* out) { *out << c.wait.operation << " " << sigabbrev_np(c.signal); }

// Until the process sleeps in the named wait; where the kernel names its
// waits otherwise, after 2 s (the signal may then come before the wait
// begins, which must end the program all the same).
void WaitUntilWaitingIn(pid_t pid, const std::string& kernelWait) {
  WaitUntil([&] { return ReadWholeFile("/proc/" + std::to_string(pid) + "/wchan").find(kernelWait) != std::string::npos; },
            2.0);
}

// The child's exit status within `seconds`, or -1 (it is then killed).
int ExitStatusWithin(pid_t pid, double seconds) {
  int status = 0;
  bool ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, seconds);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

class SignalDuringFileWait : public ::testing::TestWithParam<FileWaitCase> {
 protected:
  TempDir dir;
};

TEST_P(SignalDuringFileWait, EndsTheProgramWith128PlusTheSignal) {
  const FileWaitCase& c = GetParam();
  ASSERT_EQ(mkfifo("keydash.tmp", 0600), 0);
  // For the read, a writer that never writes (also a reader, so that opening
  // it does not wait itself).
  int writer = std::string(c.wait.operation) == "read" ? open("keydash.tmp", O_RDWR) : -1;
  pid_t probe = fork();
  ASSERT_GE(probe, 0);
  if (probe == 0) {
    execl(KEYDASH_PROBE_DIR "/file_probe", "file_probe", c.wait.operation, "keydash.tmp", static_cast<char*>(nullptr));
    _exit(127);
  }
  WaitUntilWaitingIn(probe, c.wait.kernelWait);
  ASSERT_EQ(kill(probe, c.signal), 0);
  EXPECT_EQ(ExitStatusWithin(probe, 5.0), 128 + c.signal);
  if (writer >= 0) close(writer);
}

const FileWait Waits[] = {{"open", "partner"}, {"read", "pipe_read"}, {"write", "pipe_write"}};
const int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

std::vector<FileWaitCase> AllCases() {
  std::vector<FileWaitCase> cases;
  for (const FileWait& wait : Waits)
    for (int signal : EndingSignals) cases.push_back({wait, signal});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Waits, SignalDuringFileWait, ::testing::ValuesIn(AllCases()), [](const auto& info) {
  return std::string(info.param.wait.operation) + "_" + sigabbrev_np(info.param.signal);
});

}  // namespace
