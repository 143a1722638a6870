// The real keydash-stats in a real terminal (tmux): its pages open in the
// game's colours (or its monochrome looks under -m) at 80x24 and 80x25, the
// keys switch them, q or a signal ends it, and the shell's terminal is sane
// afterwards: cooked input with echo, the cursor shown, the normal screen.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "tests/support/TmuxSession.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int AnsiBlack = 0, AnsiGreen = 2, AnsiCyan = 6, AnsiLightGrey = 7;

// True when `stty -a` lists the flag switched on ("echo", not "-echo").
bool SttyOn(const std::string& stty, const std::string& flag) {
  auto separates = [](char c) { return c == ' ' || c == '\n' || c == ';'; };
  for (size_t at = stty.find(flag); at != std::string::npos; at = stty.find(flag, at + 1)) {
    size_t end = at + flag.size();
    if ((at == 0 || separates(stty[at - 1])) && (end == stty.size() || separates(stty[end]))) return true;
  }
  return false;
}

class StatsInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    std::string fixture = std::string(KEYDASH_SOURCE_DIR) + "/tests/stats/history/";
    for (const char* file : {"keydash.log", "keydash.mem"})
      WriteWholeFile(dir.path + "/" + file, ReadWholeFile(fixture + file));
  }
  void Start(TmuxSession& tmux, int height, const std::string& arguments, const std::string& environment = "") {
    ASSERT_TRUE(tmux.Start(80, height,
                           "cd " + ShellQuote(dir.path) + " && env TERM=screen LANG=C.UTF-8 LC_ALL=C.UTF-8 " + environment +
                               ShellQuote(KEYDASH_STATS_BINARY) + " " + arguments));
    ASSERT_TRUE(tmux.WaitForText("KEYDASH-STATS")) << tmux.CaptureText();
  }
  static void ExpectHandedBack(const TmuxSession& tmux) {
    std::string stty = tmux.SttyAfterwards();
    for (const char* flag : {"echo", "icanon", "icrnl", "isig"}) EXPECT_TRUE(SttyOn(stty, flag)) << flag << "\n" << stty;
    EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
    EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.CaptureText().find("KEYDASH-STATS"), std::string::npos) << tmux.CaptureText();
  }
  TempDir dir;
};

TEST_F(StatsInTerminal, PagesInColourSwitchAndQHandsTheTerminalBack) {
  for (int height : {24, 25}) {
    std::string pane = dir.path + "/pane" + std::to_string(height);  // a status file of its own
    ASSERT_EQ(mkdir(pane.c_str(), 0755), 0);
    TmuxSession tmux(pane);
    Start(tmux, height, "taro");
    CapturedScreen screen = ParseCapture(tmux.Capture());
    EXPECT_EQ(TextAt(screen, 1, 1, 15), " KEYDASH-STATS ");
    EXPECT_EQ(CellAt(screen, 2, 1).foreground, AnsiBlack);
    EXPECT_EQ(CellAt(screen, 2, 1).background, AnsiCyan);
    EXPECT_EQ(TextAt(screen, 16, 1, 12), "[1 Progress]");
    EXPECT_EQ(CellAt(screen, 17, 1).background, AnsiGreen) << "the current page";
    EXPECT_EQ(TextAt(screen, 1, 24, 4), " Tab") << "the footer on row 24";
    tmux.SendKeys("2");
    EXPECT_TRUE(tmux.WaitForText("[2 Keys]")) << tmux.CaptureText();
    EXPECT_TRUE(tmux.WaitForText("Weakest keys"));
    tmux.SendKeys("Tab");
    EXPECT_TRUE(tmux.WaitForText("[3 Minute]")) << tmux.CaptureText();
    tmux.SendKeys("Up");
    EXPECT_TRUE(tmux.WaitForText("Game 23 of 24")) << tmux.CaptureText();
    tmux.SendKeys("5");
    EXPECT_TRUE(tmux.WaitForText("[5 Club]")) << tmux.CaptureText();
    tmux.SendKeys("q");
    EXPECT_EQ(tmux.WaitForExitStatus(), 0) << tmux.CaptureText();
    ExpectHandedBack(tmux);
  }
}

// Under -m, and under NO_COLOR, only the monochrome looks: the header in
// reverse (black on grey); SIGTERM ends the program as it ends the game.
TEST_F(StatsInTerminal, MonochromeLooksAndASignalHandsTheTerminalBack) {
  std::string pane = dir.path + "/nocolour";  // a status file of its own
  ASSERT_EQ(mkdir(pane.c_str(), 0755), 0);
  TmuxSession noColour(pane);
  Start(noColour, 24, "", "NO_COLOR=1 ");
  CapturedScreen uncoloured = ParseCapture(noColour.Capture());
  EXPECT_EQ(CellAt(uncoloured, 2, 1).background, AnsiLightGrey) << "NO_COLOR as -m";
  noColour.SendKeys("q");
  EXPECT_EQ(noColour.WaitForExitStatus(), 0);
  TmuxSession tmux(dir.path);
  Start(tmux, 25, "-m");
  CapturedScreen screen = ParseCapture(tmux.Capture());
  EXPECT_EQ(TextAt(screen, 55, 1, 8), "[5 Club]");
  for (int column : {2, 17, 62}) {
    CapturedCell cell = CellAt(screen, column, 1);
    EXPECT_EQ(cell.foreground, AnsiBlack) << column;
    EXPECT_EQ(cell.background, AnsiLightGrey) << column;
  }
  std::string program = CommandOutput("pgrep -P " + std::to_string(tmux.PanePid()));
  ASSERT_GT(std::atoi(program.c_str()), 0) << "keydash-stats under the pane's shell";
  kill(std::atoi(program.c_str()), SIGTERM);
  EXPECT_EQ(tmux.WaitForExitStatus(), 128 + SIGTERM);
  ExpectHandedBack(tmux);
}

}  // namespace
