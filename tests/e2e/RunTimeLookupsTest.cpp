// What the game looks up on the machine as it runs, which the statically
// linked game's own C library and terminfo reader must find as the shared
// ones do: a locale without UTF-8 (the game switches its character type to
// C.UTF-8, whose files it loads), the local time from a zone file, and a
// terminal description in the player's own terminfo folder.

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/RecordFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/GameInTmux.h"
#include "tests/support/TmuxSession.h"

namespace {

class RunTimeLookups : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }
  // The game in the pane, in the test's folder, with `environment` before it.
  bool Start(TmuxSession& tmux, const std::string& environment, const std::string& arguments) {
    return tmux.Start(80, 25, "cd " + ShellQuote(dir.path) + " && env " + environment + " " +
                                  ShellQuote(KEYDASH_BINARY) + " " + arguments);
  }
  TempDir dir;
};

// A typed é arrives and shows as the PC's é although the locale is plain C.
TEST_F(RunTimeLookups, ALocaleWithoutUtf8StillReadsAndShowsUnicode) {
  TmuxSession tmux(dir.path);
  ASSERT_TRUE(Start(tmux, "TERM=xterm-256color LANG=C LC_ALL=C", "-s"));
  ASSERT_TRUE(tmux.WaitForText("Your Name?")) << tmux.CaptureText();
  tmux.SendKeys("-l -- " + ShellQuote("Jos\xc3\xa9"));
  tmux.SendKeys("Enter");
  ASSERT_TRUE(tmux.WaitForText("OK? (Yes/No/Quit)")) << tmux.CaptureText();
  EXPECT_NE(tmux.CaptureText().find("JOS\xc3\xa9     : New Entry"), std::string::npos) << tmux.CaptureText();
  tmux.SendKeys("q");
  EXPECT_EQ(tmux.WaitForExitStatus(), 0);
}

// A game's start in keydash.log carries Tokyo's time and offset when TZ
// names Tokyo's zone file.
TEST_F(RunTimeLookups, LocalTimeComesFromTheZoneFile) {
  if (access("/usr/share/zoneinfo/Asia/Tokyo", R_OK) != 0) GTEST_SKIP() << "no zone files (tzdata)";
  TmuxSession tmux(dir.path);
  time_t before = time(nullptr);
  ASSERT_TRUE(Start(tmux, "TERM=xterm-256color LANG=C.UTF-8 TZ=Asia/Tokyo", "-s tokyo"));
  ASSERT_TRUE(WaitUntil([&] { return tmux.CaptureText().find("\n_") != std::string::npos; }, 15))
      << tmux.CaptureText();
  ASSERT_NO_FATAL_FAILURE(EndGameByEscape(tmux));
  std::string history = ReadWholeFile(dir.path + "/keydash.log");
  size_t line = history.find('\n');
  ASSERT_NE(line, std::string::npos) << history;
  std::string started = history.substr(line + 1, history.find(',', line) - line - 1);
  // Tokyo has no summer time: always nine hours east, and the date and hour
  // those of the game's start (a second or more after `before`).
  time_t tokyo = before + 9 * 3600;
  tm when{};
  gmtime_r(&tokyo, &when);
  char expected[32];
  strftime(expected, sizeof expected, "%Y-%m-%dT%H:", &when);
  EXPECT_EQ(started.substr(0, 14), expected) << started;
  EXPECT_EQ(started.substr(started.size() - 6), "+09:00") << started;
}

// TERM names a description that only the player's ~/.terminfo holds.
TEST_F(RunTimeLookups, TerminalDescriptionFromTheHomeTerminfoFolder) {
  std::string home = dir.path + "/home";
  std::string compile = "mkdir -p " + ShellQuote(home + "/.terminfo") +
                        " && infocmp xterm-256color 2>/dev/null | sed 's/^xterm-256color|/keydash-term|/' | tic -o " +
                        ShellQuote(home + "/.terminfo") + " - 2>/dev/null";
  if (std::system(compile.c_str()) != 0 || access((home + "/.terminfo/k/keydash-term").c_str(), R_OK) != 0) {
    GTEST_SKIP() << "no infocmp or tic (ncurses-bin)";
  }
  TmuxSession tmux(dir.path);
  ASSERT_TRUE(Start(tmux, "HOME=" + ShellQuote(home) + " TERM=keydash-term LANG=C.UTF-8", "-s"));
  ASSERT_TRUE(tmux.WaitForText("KEYDASH version1.0")) << tmux.CaptureText();
  EXPECT_NE(tmux.Capture().find("\x1b["), std::string::npos) << "in colour: the description was read";
  tmux.SendKeys("C-c");
  EXPECT_EQ(tmux.WaitForExitStatus(), 255);
}

}  // namespace
