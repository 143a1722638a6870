// The real binary needs a terminal on standard input and standard output:
// without one it says so and ends with exit code 1 before it touches a file;
// a terminal that goes away under it (end of file, EIO) is a hang-up.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/DirectorySnapshot.h"
#include "tests/support/Members.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/TempDir.h"

namespace {

// A fresh pseudo-terminal of 80x25; its ends are closed with it.
struct Pty {
  int master = -1;
  int slave = -1;
  Pty() {
    termios settings{};
    cfmakeraw(&settings);
    winsize size{25, 80, 0, 0};
    if (openpty(&master, &slave, nullptr, &settings, &size) == 0) fcntl(master, F_SETFL, O_NONBLOCK);
  }
  ~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
  // Everything the program has written to the terminal so far.
  void Drain(std::string& into) const {
    char buffer[4096];
    ssize_t got;
    while (master >= 0 && (got = read(master, buffer, sizeof buffer)) > 0) into.append(buffer, static_cast<size_t>(got));
  }
};

struct RunResult {
  int exitCode = -1;  // -1: still running after the time allowed, killed
  std::string errors;    // standard error
  std::string terminal;  // what it wrote to the pseudo-terminal
};

// Runs the game with `arguments`; in the child, `prepare` sets up standard
// input and output (standard error goes to a pipe).  `whileRunning` is
// called with what the terminal shows every 10 ms until the game ends or
// 15 s have passed.
RunResult RunGame(const std::vector<std::string>& arguments, const std::function<void()>& prepare,
                  const Pty& pty, const std::function<void(const std::string&)>& whileRunning = [](const std::string&) {}) {
  RunResult result;
  int errorPipe[2];
  if (pipe(errorPipe) != 0) return result;
  pid_t child = fork();
  if (child == 0) {
    dup2(errorPipe[1], 2);
    close(errorPipe[0]);
    prepare();
    close(pty.master);  // else the terminal never hangs up
    close(pty.slave);
    std::vector<char*> argv{const_cast<char*>("keydash")};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    setenv("TERM", "xterm", 1);
    setenv("LANG", "C.UTF-8", 1);
    execv(KEYDASH_BINARY, argv.data());
    _exit(127);
  }
  close(errorPipe[1]);
  fcntl(errorPipe[0], F_SETFL, O_NONBLOCK);
  int status = 0;
  bool ended = false;
  for (int waited = 0; waited < 1500 && !ended; ++waited) {
    ended = waitpid(child, &status, WNOHANG) == child;
    pty.Drain(result.terminal);
    if (!ended) whileRunning(result.terminal);
    timespec pause{0, 10000000};
    nanosleep(&pause, nullptr);
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  } else {
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  char buffer[512];
  ssize_t got;
  while ((got = read(errorPipe[0], buffer, sizeof buffer)) > 0) result.errors.append(buffer, static_cast<size_t>(got));
  close(errorPipe[0]);
  pty.Drain(result.terminal);
  return result;
}

// ALICE, whose last score is 17.
std::string AliceMemberFile() {
  return PackRecords({MakeMember({.name = "ALICE   ", .registered = "2026-06-01", .games = 3, .totalHits = 600,
                                  .bestScore = 210, .lastScore = 17, .previousScore = 40})});
}

class NoTerminal : public ::testing::Test {
 protected:
  TempDir dir;
  Pty pty;
  void SetUp() override { ASSERT_GE(pty.master, 0) << "no pseudo-terminal"; }
};

// keydash -s alice </dev/null: the keys would come from nowhere.
TEST_F(NoTerminal, StandardInputNotATerminalEndsWithOneAndTouchesNoFile) {
  WriteWholeFile("keydash.mem", AliceMemberFile());
  const std::string before = DirectorySnapshot(dir.path);
  RunResult run = RunGame({"-s", "alice"}, [&] {
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(pty.slave, 1);
  }, pty);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.errors, "keydash: standard input is not a terminal\n");
  EXPECT_TRUE(run.terminal.empty()) << "the screen was opened: " << run.terminal.size() << " bytes";
  EXPECT_EQ(ReadWholeFile("keydash.mem"), AliceMemberFile());
  EXPECT_EQ(DirectorySnapshot(dir.path), before);
}

// keydash -s alice >file: the screen would go into the file.
TEST_F(NoTerminal, StandardOutputNotATerminalEndsWithOneAndTouchesNoFile) {
  WriteWholeFile("keydash.mem", AliceMemberFile());
  const std::string before = DirectorySnapshot(dir.path);
  TempDir elsewhere;  // the output file, outside the game's directory
  std::string outputPath = elsewhere.path + "/screen.txt";
  RunResult run = RunGame({"-s", "alice"}, [&] {
    if (chdir(dir.path.c_str()) != 0) _exit(126);
    int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(pty.slave, 0);
    dup2(output, 1);
  }, pty);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.errors, "keydash: standard output is not a terminal\n");
  EXPECT_TRUE(ReadWholeFile(outputPath).empty()) << "the screen went into the file";
  EXPECT_EQ(ReadWholeFile(dir.path + "/keydash.mem"), AliceMemberFile());
  EXPECT_EQ(DirectorySnapshot(dir.path), before);
}

// The terminal hangs up under a game (the window is closed): the game reads
// end of file.  The terminal is not the game's controlling one here, so no
// SIGHUP comes with it: the end of file alone is the hang-up, exit code 129,
// no line in the history, the member file as the game's start left it.
TEST_F(NoTerminal, EndOfFileDuringAGameIsAHangUp) {
  const std::string original = AliceMemberFile();
  WriteWholeFile("keydash.mem", original);
  std::string atStart;
  RunResult run = RunGame({"-s", "alice"}, [&] {
    setsid();  // no controlling terminal
    dup2(pty.slave, 0);
    dup2(pty.slave, 1);
  }, pty, [&](const std::string&) {
    if (!atStart.empty() || ReadWholeFile("keydash.mem") == original) return;
    atStart = ReadWholeFile("keydash.mem");  // the game has begun
    close(pty.slave);
    close(pty.master);
    pty.slave = pty.master = -1;
  });
  ASSERT_FALSE(atStart.empty()) << "the game never began: " << run.errors;
  EXPECT_EQ(run.exitCode, 128 + SIGHUP) << run.errors;
  EXPECT_EQ(ReadWholeFile("keydash.mem"), atStart);
  EXPECT_NE(access("keydash.log", F_OK), 0) << "a hung-up game is no game of the history";
}

// The terminal is taken from the game: it reads a key from the background
// with SIGTTIN ignored, which gives EIO.  A hang-up as well, exit code 129.
TEST_F(NoTerminal, EioOnTheTerminalIsAHangUp) {
  bool typed = false;
  RunResult run = RunGame({"-s"}, [&] {
    setsid();
    ioctl(pty.slave, TIOCSCTTY, 0);  // the terminal's foreground is this group
    pid_t game = fork();
    if (game > 0) {
      int status = 0;
      waitpid(game, &status, 0);
      _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    setpgid(0, 0);  // the game in a group of its own, in the background
    signal(SIGTTIN, SIG_IGN);
    signal(SIGTTOU, SIG_IGN);
    dup2(pty.slave, 0);
    dup2(pty.slave, 1);
  }, pty, [&](const std::string& terminal) {
    if (typed || terminal.find("Your Name?") == std::string::npos) return;
    typed = write(pty.master, "x", 1) == 1;
  });
  EXPECT_TRUE(typed) << "the screen never showed the name prompt";
  EXPECT_EQ(run.exitCode, 128 + SIGHUP) << run.errors;
}

}  // namespace
