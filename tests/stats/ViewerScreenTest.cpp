// keydash-stats on the screen, whole program runs in virtual time against
// the checked-in history: every page as a whole screen (characters and
// attributes) against its file under tests/screens/, in colour and under
// -m; the keys that switch pages, walk the games, list the keys and end;
// a name without games; and the replay growing second by second at the
// real pace of the tick clock.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/TextScreen.h"
#include "platform/Video.h"
#include "platform/virtual/Virtual.h"
#include "stats/StoredFiles.h"
#include "stats/Viewer.h"
#include "tests/support/Screen.h"
#include "tests/support/VirtualFixture.h"

namespace {

const std::string Fixture = std::string(KEYDASH_SOURCE_DIR) + "/tests/stats/history";
constexpr int64_t KeyGap = 200000;  // microseconds of virtual time between keys

// Keys without a code, as the keyboard queues them: 0 and the scan code.
const std::string Up("\0H", 2), Down("\0P", 2), Left("\0K", 2), Right("\0M", 2), PageUp("\0I", 2);

// Row `row` of a screen taken by ScreenDump, in UTF-8.
std::string Row(const std::string& dump, int row) { return TextLine(dump, row); }

// keydash-stats NAME (no name: "") on the screen, the fixture's files read
// as the program reads them.
void ViewFixture(const std::string& name, bool monochrome) {
  StatsOptions options;
  options.named = !name.empty();
  options.name = name;
  options.monochrome = monochrome;
  StoredFiles files;
  std::string problem;
  ASSERT_TRUE(ReadStoredFiles(Fixture, {}, files, problem)) << problem;
  RunViewer(std::move(files.history), options);
}

class ViewerScreen : public VirtualTest {
 protected:
  std::vector<std::string> shots;  // the screen before each key of the script

  void SetUp() override {
    VirtualTest::SetUp();
    VirtualSetDate(2026, 12, 21);  // a Monday, the day of TARO's last game
    VirtualSetTimeOfDay(20, 0, 0);
  }

  // Types `keys` one after the other, KeyGap apart, taking the screen
  // before each; the run must end with the last of them.
  VirtualRunResult Run(const std::vector<std::string>& keys, const std::string& name, bool mono = false) {
    for (size_t i = 0; i < keys.size(); ++i)
      VirtualAt(int64_t(i + 1) * KeyGap, [this, key = keys[i]] {
        shots.push_back(ScreenDump());
        VirtualType(key);
      });
    return VirtualRun([&] { ViewFixture(name, mono); });
  }
};

TEST_F(ViewerScreen, EveryPageInColour) {
  VirtualRunResult run = Run({"2", "3", "4", "5", "?", "q"}, "taro");
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_EQ(shots.size(), 6u);
  ExpectScreenFile("stats-progress", shots[0]);
  ExpectScreenFile("stats-keys", shots[1]);
  ExpectScreenFile("stats-minute", shots[2]);
  ExpectScreenFile("stats-words", shots[3]);
  ExpectScreenFile("stats-club", shots[4]);
  ExpectScreenFile("stats-keylist", shots[5]);
}

TEST_F(ViewerScreen, ProgressAndClubInMonochrome) {
  VirtualRunResult run = Run({"5", "\x1b"}, "taro", true);
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(run.exitCode, 0);
  ExpectScreenFile("stats-progress-mono", shots[0]);
  ExpectScreenFile("stats-club-mono", shots[1]);
  // The four looks of -m alone, and row 25 empty as in the game.
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      uint8_t attribute = VirtualAttributeAt(column, row);
      EXPECT_TRUE(attribute == 0x07 || attribute == 0x70 || attribute == 0x87 || attribute == 0xF0)
          << std::hex << int(attribute) << " at " << std::dec << column << "," << row;
    }
  EXPECT_EQ(TrimmedScreenRow(25), "");
}

// Tab, Right and Left go round the five pages; the digits go straight to one.
TEST_F(ViewerScreen, PageKeysGoRoundAndStraightToAPage) {
  VirtualRunResult run = Run({"\t", Right, Left, Left, Left, "3", "1", "q"}, "taro");
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  const char* expected[] = {"[1 Progress]", "[2 Keys]", "[3 Minute]", "[2 Keys]",
                            "[1 Progress]", "[5 Club]", "[3 Minute]", "[1 Progress]"};
  ASSERT_EQ(shots.size(), 8u);
  for (size_t i = 0; i < shots.size(); ++i) EXPECT_NE(Row(shots[i], 1).find(expected[i]), std::string::npos) << i;
}

// The Minute page opens on the last game; Up and Page Up walk back, Down
// on again, and neither passes the first or the last game.
TEST_F(ViewerScreen, UpAndDownWalkTheGames) {
  VirtualRunResult run = Run({"3", Up, Up, PageUp, PageUp, PageUp, Down, Down, "q"}, "taro");
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  const char* games[] = {"Game 24 of 24", "Game 23 of 24", "Game 22 of 24", "Game 12 of 24", "Game 2 of 24",
                         "Game 1 of 24", "Game 2 of 24", "Game 3 of 24"};
  for (size_t i = 0; i < 8; ++i) EXPECT_NE(Row(shots[i + 1], 2).find(games[i]), std::string::npos) << i << "\n" << shots[i + 1];
  EXPECT_NE(Row(shots[6], 2).find("2026-11-21"), std::string::npos) << "TARO's first game";
}

// Without a name the Club page opens; Down and Enter open the chosen
// player's pages.
TEST_F(ViewerScreen, WithoutANameTheClubOpensAndEnterOpensAPlayer) {
  VirtualRunResult run = Run({Down, "\r", "q"}, "");
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_NE(Row(shots[0], 1).find("[5 Club]"), std::string::npos);
  EXPECT_NE(Row(shots[1], 7).find("\xe2\x96\xba 2 TARO"), std::string::npos) << shots[1];
  EXPECT_NE(Row(shots[2], 1).find("[1 Progress]"), std::string::npos);
  EXPECT_NE(Row(shots[2], 1).find("PLAYER: TARO"), std::string::npos);
}

TEST_F(ViewerScreen, ANameWithoutGamesOpensTheClubWithOneLine) {
  VirtualRunResult run = Run({"q"}, "zed");
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_NE(Row(shots[0], 1).find("[5 Club]"), std::string::npos);
  EXPECT_NE(Row(shots[0], 2).find("No games of zed in keydash.log."), std::string::npos) << shots[0];
}

// ? lists the keys over the page; the next key only closes the list; q
// ends from anywhere, also from the list.
TEST_F(ViewerScreen, TheKeyListClosesAtAnyKeyAndQEndsFromIt) {
  VirtualRunResult run = Run({"?", "3", "?", "q"}, "taro");
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_NE(Row(shots[1], 6).find("Keys"), std::string::npos) << shots[1];
  EXPECT_NE(Row(shots[2], 1).find("[1 Progress]"), std::string::npos) << "3 closed the list only";
  EXPECT_EQ(Row(shots[2], 6).find("\xe2\x94\x8c"), std::string::npos);
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 0);
  shots.clear();
  EXPECT_EQ(Run({"\x03"}, "taro").exitCode, 255) << "Ctrl-C is the game's break";
}

// Columns of the graph (seconds 1 to 60) whose first hit is drawn: the
// game draws a hit as a cell on the colour of the time left.
int SecondsDrawn() {
  int drawn = 0;
  for (int column = 11; column <= 70; ++column) drawn += (VirtualAttributeAt(column, 23) & 0x70) != 0 ? 1 : 0;
  return drawn;
}

// Space replays the game against the best one: after k seconds of the
// tick clock the graph holds the first k seconds, then the whole minute
// again.  (TARO's last game, the one shown, had hits in every second.)
TEST_F(ViewerScreen, TheReplayGrowsSecondBySecondAtTheRealPace) {
  std::vector<int> drawn;
  std::vector<std::string> status;
  VirtualAt(KeyGap, [] { VirtualType("3"); });
  VirtualAt(2 * KeyGap, [&] {
    drawn.push_back(SecondsDrawn());
    VirtualType(" ");
  });
  for (int64_t at : {300000, 1100000, 1900000, 2100000, 10100000, 30100000, 59900000, 60200000})
    VirtualAt(2 * KeyGap + at, [&] {
      drawn.push_back(SecondsDrawn());
      status.push_back(TrimmedScreenRow(2));
    });
  VirtualAt(2 * KeyGap + 61000000, [] { VirtualType("q"); });
  VirtualRunResult run = VirtualRun([&] { ViewFixture("taro", false); });
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(drawn, (std::vector<int>{60, 0, 1, 1, 2, 10, 30, 59, 60}));
  ASSERT_EQ(status.size(), 8u);
  EXPECT_NE(status[4].find("10 s  28 hits, best 28"), std::string::npos) << status[4] << ": the hits so far of both";
  EXPECT_EQ(status[7].find("hits, best"), std::string::npos) << "over after the minute";
}

}  // namespace
