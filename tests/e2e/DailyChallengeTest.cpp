// The challenge of the day in the real game: two players of one folder
// whose sessions set TZ twelve hours apart (and on two dates by their
// clocks) type the same lines, and row 1 shows the host's own date, which
// the system's time zone gives whatever TZ says.

#include <gtest/gtest.h>
#include <time.h>

#include <string>
#include <vector>

#include "history/HistoryReader.h"
#include "tests/support/GameInTmux.h"
#include "tests/support/Screen.h"
#include "tests/support/TempDir.h"
#include "tests/support/TmuxSession.h"

namespace {

// A POSIX TZ `east` hours east of UTC (POSIX counts hours west).
std::string ZoneEast(int east) { return "KDT" + std::to_string(-east); }

// One challenge game in `zone`, ended by Escape: rows 1 and 11 as it began.
std::vector<std::string> PlayChallengeIn(const std::string& directory, const std::string& zone, const char* name) {
  TmuxSession tmux(directory);
  std::string game = "env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=" + zone + " " +
                     ShellQuote(KEYDASH_BINARY) + " -s -d " + name;
  EXPECT_TRUE(tmux.Start(80, 24, "cd " + ShellQuote(directory) + " && " + game));
  EXPECT_TRUE(WaitForPlay(tmux)) << tmux.CaptureText();
  std::string screen = tmux.CaptureText();
  EndGameByEscape(tmux);
  return {TextLine(screen, 1), TextLine(screen, 11)};
}

TEST(DailyChallenge, PlayersWhoseTimeZonesDifferShareTheHostsDayAndItsLines) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  // Six in the morning in one zone, six in the evening of the day before
  // in the other: far from a midnight in both.
  time_t now = time(nullptr);
  tm utc{};
  gmtime_r(&now, &utc);
  int east = 6 - utc.tm_hour;
  if (east < -11) east += 24;
  std::string morning = ZoneEast(east), evening = ZoneEast(east - 12);
  std::string hostDate = CommandOutput("env -u TZ date +%F");
  hostDate = hostDate.substr(0, 10);

  std::vector<std::string> first = PlayChallengeIn(dir.path, morning, "taro");
  std::vector<std::string> second = PlayChallengeIn(dir.path, evening, "hanako");
  EXPECT_EQ(first[0].substr(0, 20), " DAILY  " + hostDate + "  ");
  EXPECT_EQ(second[0].substr(0, 20), first[0].substr(0, 20));
  EXPECT_GE(first[1].size(), 64u);
  EXPECT_EQ(second[1], first[1]);

  History history = ReadHistoryText(ReadWholeFile(dir.path + "/keydash.log"));
  ASSERT_EQ(history.games.size(), 2u);
  for (const GameEntry& game : history.games) EXPECT_EQ(game.mode, PlayMode::Daily);
  EXPECT_NE(StartDate(history.games[0]), StartDate(history.games[1])) << "each started by his own clock";
}

}  // namespace
