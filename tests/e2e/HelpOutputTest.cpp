// The help exit of the real binary on a real terminal (a pseudo-terminal):
// the help text exactly, exit code 1, and nothing else on the terminal (no
// escape sequence of a screen that was never opened).

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "console/TitleScreen.h"
#include "platform/virtual/Virtual.h"
#include "tests/support/TempDir.h"

namespace {

struct RunOutput {
  std::string terminal;  // every byte the program wrote to its terminal
  int exitCode = -1;
};

// Runs the game on a fresh pseudo-terminal (output passed through
// unchanged) with the arguments, and collects what it writes.
RunOutput RunOnTerminal(const std::vector<std::string>& arguments, const char* term = "xterm") {
  RunOutput result;
  termios settings{};
  cfmakeraw(&settings);
  settings.c_lflag |= ISIG;
  winsize size{25, 80, 0, 0};
  int master = -1;
  pid_t child = forkpty(&master, nullptr, &settings, &size);
  if (child < 0) return result;
  if (child == 0) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("keydash"));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    setenv("TERM", term, 1);
    setenv("LANG", "C.UTF-8", 1);
    execv(KEYDASH_BINARY, argv.data());
    _exit(127);
  }
  char buffer[4096];
  for (;;) {
    ssize_t got = read(master, buffer, sizeof buffer);
    if (got > 0) result.terminal.append(buffer, static_cast<size_t>(got));
    else if (got < 0 && errno == EINTR) continue;
    else break;  // EIO: the program has ended and closed the terminal
  }
  close(master);
  int status = 0;
  waitpid(child, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// The help text the game's own code writes (run in virtual time), so the
// credit line is known.
std::string HelpFromTheGame() {
  VirtualReset();
  VirtualRun([] { PrintHelp(); });
  return VirtualStandardOutput();
}

class HelpOnTerminal : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(HelpOnTerminal, PrintsTheHelpTextOnlyAndEndsWithOne) {
  RunOutput run = RunOnTerminal(GetParam());
  EXPECT_EQ(run.exitCode, 1);

  const std::string help = run.terminal;
  const std::string head = "KEYDASH version1.0 for CGA or upper\n";
  const std::string usage =
      "Usage: keydash [yourname] [options]\n"
      "options: -s for silence\n"
      "         -m for monochrome display\n"
      "         -r for a live race\n"
      "         -p for practice of your weakest keys\n"
      "         -g for a race against your best game\n"
      "         -d for the challenge of the day\n"
      "         -? for this help\n";
  ASSERT_GT(help.size(), head.size() + usage.size());
  EXPECT_EQ(help.substr(0, head.size()), head);
  EXPECT_EQ(help.substr(help.size() - usage.size()), usage);
  std::string credit = help.substr(head.size(), help.size() - head.size() - usage.size());
  ASSERT_GT(credit.size(), 19u) << credit;
  EXPECT_EQ(credit.substr(0, 17), std::string(17, ' '));
  EXPECT_NE(credit[17], ' ');
  EXPECT_EQ(credit.back(), '\n');
  EXPECT_EQ(credit.find('\n'), credit.size() - 1);
  for (char c : help) EXPECT_TRUE(c == '\n' || (c >= ' ' && c < 127)) << "byte " << int(c);
  EXPECT_EQ(help, HelpFromTheGame());
}

// A terminal that its description does not know: one line on standard
// error, exit code 1, the terminal untouched.
// ncurses keeps the memory of a terminal it failed to set up; a sanitizer
// build is told that this one leak is not ours.
TEST(UnknownTerminal, EndsWithOneAndALineOfExplanation) {
  TempDir dir;
  std::string suppressions = dir.path + "/lsan.supp";
  std::ofstream(suppressions) << "leak:new_prescr\n";
  setenv("LSAN_OPTIONS", ("print_suppressions=0:suppressions=" + suppressions).c_str(), 1);
  RunOutput run = RunOnTerminal({"-s"}, "no-such-terminal");
  unsetenv("LSAN_OPTIONS");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.terminal, "keydash: cannot use the terminal (TERM=no-such-terminal)\n");
}

// Standard output that takes no text: a full disk, or a pipe whose reader
// has gone.  Opened in the child; -1 when this machine has no such thing.
struct UnwritableOutput {
  const char* name;
  int (*open)();
};
void PrintTo(const UnwritableOutput& output, std::ostream* out) { *out << output.name; }

class HelpThatCannotBeWritten : public ::testing::TestWithParam<UnwritableOutput> {};

// The help text cannot be written: the run-time error report of a failed
// write to standard output, never a silent death by SIGPIPE.
TEST_P(HelpThatCannotBeWritten, EndsWithTheRunTimeErrorReport) {
  int errorPipe[2];
  ASSERT_EQ(pipe(errorPipe), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int output = GetParam().open();
    if (output < 0) _exit(126);
    dup2(output, 1);
    dup2(errorPipe[1], 2);
    close(errorPipe[0]);
    execl(KEYDASH_BINARY, "keydash", "-?", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(errorPipe[1]);
  std::string errors;
  char buffer[256];
  ssize_t got;
  while ((got = read(errorPipe[0], buffer, sizeof buffer)) > 0) errors.append(buffer, static_cast<size_t>(got));
  close(errorPipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 126) GTEST_SKIP() << "no " << GetParam().name << " here";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 101);
  EXPECT_EQ(errors, "Runtime error 101 at 0005:0005.\n");
}

INSTANTIATE_TEST_SUITE_P(Outputs, HelpThatCannotBeWritten,
                         ::testing::Values(UnwritableOutput{"FullDisk", [] { return open("/dev/full", O_WRONLY); }},
                                           UnwritableOutput{"ClosedPipe",
                                                            [] {
                                                              int ends[2];
                                                              if (pipe(ends) != 0) return -1;
                                                              close(ends[0]);
                                                              return ends[1];
                                                            }}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(CommandLines, HelpOnTerminal,
                         ::testing::Values(std::vector<std::string>{"-?"},
                                           std::vector<std::string>{"alice", "-x", "-s"}));

}  // namespace
