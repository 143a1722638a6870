// The keydash-stats binary as a player runs it: the command line's errors
// (usage on standard error, status 2), no history yet, a history that
// cannot be read, and the text of a pipe against the screen of a terminal.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "stats/Options.h"
#include "tests/support/ChildRun.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/TempDir.h"

namespace {

const std::string History = std::string(KEYDASH_SOURCE_DIR) + "/tests/stats/history";

struct ProgramRun {
  int status = -1;
  std::string out, err;
};

// The child's side: into `directory`, the environment (a name without a
// value unset), then the program.
[[noreturn]] void ExecStats(const std::string& directory, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment) {
  if (chdir(directory.c_str()) != 0) _exit(126);
  unsetenv("NO_COLOR");
  unsetenv("COLUMNS");
  for (const std::string& setting : environment) {
    if (setting.find('=') == std::string::npos) unsetenv(setting.c_str());
    else putenv(const_cast<char*>(setting.c_str()));
  }
  std::vector<char*> argv{const_cast<char*>("keydash-stats")};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(KEYDASH_STATS_BINARY, argv.data());
  _exit(127);
}

// Standard output and error to pipes (not a terminal).
ProgramRun RunPiped(const std::string& directory, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment = {}) {
  ProgramRun run;
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return run;
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]), close(err[0]), close(out[1]), close(err[1]);
    ExecStats(directory, arguments, environment);
  }
  close(out[1]), close(err[1]);
  run.out = ReadToEnd(out[0]);  // standard error is short: its pipe holds it meanwhile
  run.err = ReadToEnd(err[0]);
  close(out[0]), close(err[0]);
  run.status = WaitForExitStatus(child);
  return run;
}

// Standard input and output on a pseudo-terminal `columns` wide; once the
// output holds `awaited` (when given), `keys` are typed.
ProgramRun RunOnTerminal(const std::string& directory, const std::vector<std::string>& arguments, int columns,
                         const std::vector<std::string>& environment = {}, const std::string& awaited = "",
                         const std::string& keys = "") {
  ProgramRun run;
  termios settings{};
  cfmakeraw(&settings);
  winsize size{40, static_cast<unsigned short>(columns), 0, 0};
  int master = -1;
  pid_t child = forkpty(&master, nullptr, &settings, &size);
  if (child < 0) return run;
  if (child == 0) ExecStats(directory, arguments, environment);
  if (!awaited.empty()) {
    char buffer[4096];
    while (run.out.find(awaited) == std::string::npos) {
      ssize_t got = read(master, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      run.out.append(buffer, size_t(got));
    }
    if (write(master, keys.data(), keys.size()) != ssize_t(keys.size())) return run;
  }
  run.out += ReadToEnd(master);  // EIO once the program has ended
  close(master);
  run.status = WaitForExitStatus(child);
  return run;
}

struct UsageCase {
  const char* title;
  std::vector<std::string> arguments;
  const char* said;  // in the first line of standard error
};
void PrintTo(const UsageCase& usage, std::ostream* os) { *os << usage.title; }

class StatsUsageTest : public testing::TestWithParam<UsageCase> {};

TEST_P(StatsUsageTest, SaysWhatIsWrongAndTheUsageOnStandardErrorWithStatus2) {
  ProgramRun run = RunPiped(History, GetParam().arguments);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "") << "nothing on standard output";
  EXPECT_EQ(run.err.rfind("keydash-stats: ", 0), 0u) << run.err;
  EXPECT_NE(run.err.substr(0, run.err.find('\n')).find(GetParam().said), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(std::string("\n") + StatsUsage), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    BadCommandLines, StatsUsageTest,
    // Every reason is in the table of the option parser's tests; these
    // show that each kind reaches the player.
    testing::Values(UsageCase{"UnknownOption", {"--colour"}, "unknown option '--colour'"},
                    UsageCase{"SinceWithoutDate", {"--since"}, "--since needs a value"},
                    UsageCase{"ValueOfAnOptionWithout", {"--csv=x"}, "--csv takes no value"},
                    UsageCase{"TwoForms", {"--csv", "--drill", "TARO"}, "--csv and --drill do not go together"},
                    UsageCase{"TwoNames", {"TARO", "HANAKO"}, "more than one NAME"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.title); });

TEST(StatsProgram, HelpGoesToStandardOutputWithStatus0) {
  ProgramRun run = RunPiped(History, {"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("usage: keydash-stats", 0), 0u);
  EXPECT_EQ(run.err, "");
}

// Without a history one line of 80 columns at most says how one comes
// about; a history of a header alone (or a --log FILE of one) has no game
// yet, and says so of the history it is.
TEST(StatsProgram, WithoutAHistoryOneLineSaysHowOneComesAbout) {
  TempDir dir;
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"TARO"}}) {
    ProgramRun run = RunPiped(dir.path, arguments);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "No history yet: keydash.log appears once a game is played in this folder.\n");
    EXPECT_LE(run.out.size(), 81u);
    EXPECT_EQ(run.err, "");
  }
  const std::string header =
      "started,name,hits,misses,score,miss_rate,ended,seconds,hits_per_second,hits_by_key,missed\n";
  WriteWholeFile(dir.path + "/keydash.log", header);
  EXPECT_EQ(RunPiped(dir.path, {}).out, "No games in keydash.log yet.\n");
  WriteWholeFile(dir.path + "/club.log", header);
  EXPECT_EQ(RunPiped(dir.path, {"--log", dir.path + "/club.log", "taro"}).out,
            "No games in " + dir.path + "/club.log yet.\n");
  EXPECT_EQ(access((dir.path + "/keydash.mem").c_str(), F_OK), -1) << "nothing written";
}

TEST(StatsProgram, AHistoryThatCannotBeReadIsAnErrorWithStatus1) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir.path + "/keydash.log").c_str(), 0755), 0);
  ProgramRun run = RunPiped(dir.path, {});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "keydash-stats: cannot read keydash.log: Is a directory\n");
}

TEST(StatsProgram, AFifoForAHistoryIsAnErrorNotAHang) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir.path + "/keydash.log").c_str(), 0644), 0);
  ProgramRun run = RunPiped(dir.path, {"TARO"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "keydash-stats: cannot read keydash.log: not a regular file\n");
}

TEST(StatsProgram, NoGameOfThatNameIsSaidInOneLine) {
  ProgramRun run = RunPiped(History, {"nobody"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "No games of NOBODY in keydash.log.\n");
  EXPECT_EQ(RunPiped(History, {"--since", "2027-01-01"}).out, "No games since 2027-01-01 in keydash.log.\n");
}

// Standard output on a full disk: status 1 and why, on standard error.
TEST(StatsProgram, OutputThatCannotBeWrittenIsAnErrorWithStatus1) {
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int full = open("/dev/full", O_WRONLY);
    if (full < 0) _exit(126);
    dup2(full, 1);
    dup2(err[1], 2);
    close(err[0]), close(err[1]);
    ExecStats(History, {"--csv"}, {});
  }
  close(err[1]);
  std::string said = ReadToEnd(err[0]);
  close(err[0]);
  int status = WaitForExitStatus(child);
  if (status == 126) GTEST_SKIP() << "no /dev/full here";
  EXPECT_EQ(status, 1);
  EXPECT_EQ(said, "keydash-stats: cannot write to standard output: No space left on device\n");
}

// KEYDASH_DIR names the folder of the game's files, not of the user's:
// a history named with --log is taken from the current folder, and the
// member file from the folder of that history, wherever KEYDASH_DIR points.
TEST(StatsProgram, AHistoryNamedIsTakenFromTheCurrentFolder) {
  TempDir dir;
  std::string here = dir.path + "/here", club = dir.path + "/club";
  ASSERT_EQ(mkdir(here.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(club.c_str(), 0755), 0);
  WriteWholeFile(here + "/old.log", ReadWholeFile(History + "/keydash.log"));
  WriteWholeFile(here + "/keydash.mem", ReadWholeFile(History + "/keydash.mem"));
  std::string clubLog = ReadWholeFile(History + "/keydash.log");
  WriteWholeFile(club + "/old.log", clubLog.substr(0, clubLog.find('\n') + 1));  // the header alone
  MemberRecord clubTaro;
  clubTaro.name = "TARO    ";
  WriteWholeFile(club + "/keydash.mem", PackRecords({clubTaro}));
  const std::vector<std::string> clubFolder{"KEYDASH_DIR=" + club};

  ProgramRun mine = RunPiped(here, {"--log", "old.log", "taro"}, clubFolder);
  EXPECT_EQ(mine.status, 0) << mine.err;
  EXPECT_EQ(mine.out, ReadWholeFile(History + "/expected/TARO.txt"))
      << "the user's history and the member file beside it";

  ASSERT_EQ(unlink((here + "/old.log").c_str()), 0);
  ProgramRun missing = RunPiped(here, {"--log", "old.log", "taro"}, clubFolder);
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "keydash-stats: cannot read old.log: No such file or directory\n") << "never the club's";
}

// Piped, the text is plain and 80 columns wide, whatever COLUMNS says.
TEST(StatsProgram, PipedItIsPlainAndEightyColumnsWide) {
  ProgramRun plain = RunPiped(History, {"TARO"});
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.out, ReadWholeFile(History + "/expected/TARO.txt")) << "plain, 80 columns";
  EXPECT_EQ(RunPiped(History, {"TARO"}, {"COLUMNS=20"}).out, plain.out);
}

// On a terminal the pages open on the game's screen (q ends them); the CSV
// and the help stay text for standard output.
TEST(StatsProgram, OnATerminalThePagesOpenAndTheCsvStaysText) {
  ProgramRun screen = RunOnTerminal(History, {"TARO"}, 80, {"TERM=xterm"}, "KEYDASH-STATS", "q");
  EXPECT_EQ(screen.status, 0);
  EXPECT_NE(screen.out.find("[1 Progress]"), std::string::npos) << screen.out;
  EXPECT_NE(screen.out.find("\x1b[?1049h"), std::string::npos) << "the alternate screen";

  ProgramRun csv = RunOnTerminal(History, {"--csv", "TARO"}, 100, {"TERM=xterm"});
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.out.rfind("started,name,", 0), 0u) << csv.out;
  EXPECT_EQ(csv.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(RunOnTerminal(History, {"--help"}, 100).out.rfind("usage: keydash-stats", 0), 0u);

  ProgramRun text = RunOnTerminal(History, {"--text", "TARO"}, 100, {"TERM=xterm"});
  EXPECT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("TARO  Wing Commander"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find('\x1b'), std::string::npos) << "--text: plain text, no screen";

  TempDir unreadable;  // the screen never opens: the error as piped
  ASSERT_EQ(mkdir((unreadable.path + "/keydash.log").c_str(), 0755), 0);
  ProgramRun error = RunOnTerminal(unreadable.path, {}, 80, {"TERM=xterm"});
  EXPECT_EQ(error.status, 1);
  EXPECT_EQ(error.out, "keydash-stats: cannot read keydash.log: Is a directory\n");
}

// A terminal whose description cannot draw the pages (no cursor moves, or
// none known): the figures as text, as piped, and nothing else.
struct TermCase {
  const char* title;
  const char* setting;  // TERM=..., or TERM alone for none
};
void PrintTo(const TermCase& term, std::ostream* os) { *os << term.title; }

class StatsOnATerminalItCannotDrive : public testing::TestWithParam<TermCase> {};

TEST_P(StatsOnATerminalItCannotDrive, ShowsTheTextAsPiped) {
  ProgramRun run = RunOnTerminal(History, {"TARO"}, 80, {GetParam().setting});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, RunPiped(History, {"TARO"}).out);
}

INSTANTIATE_TEST_SUITE_P(Terms, StatsOnATerminalItCannotDrive,
                         testing::Values(TermCase{"Dumb", "TERM=dumb"}, TermCase{"Unknown", "TERM=no-such-terminal"},
                                         TermCase{"Unset", "TERM"}),
                         [](const testing::TestParamInfo<TermCase>& info) { return std::string(info.param.title); });

}  // namespace
