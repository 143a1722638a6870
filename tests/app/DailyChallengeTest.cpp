// The challenge of the day in whole runs in virtual time: the lines come
// from the host's date alone, so two players of the folder on one day (one
// of them in another time zone by his TZ) type the same lines, a second
// game of the day repeats the first's, and the next day brings others; the
// game is an ordinary ranked one, kept in the history as `daily`.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/StartUp.h"
#include "records/MemberRecord.h"
#include "tests/support/Members.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/Sessions.h"
#include "tests/support/StoredHistory.h"
#include "tests/support/TempDir.h"
#include "tests/support/Typist.h"
#include "tests/support/VirtualFixture.h"

namespace {

bool RowShows(int row, const std::string& text) { return VirtualScreenRow(row).find(text) != std::string::npos; }

// A session of `games` games of `args`, each ended by Escape as soon as its
// first line shows; the first line of each, and the title row then.
struct SeenGames {
  std::vector<std::string> lines;
  std::vector<std::string> titles;
};
SeenGames PlayAndSee(std::vector<const char*> args, int games, const std::function<void()>& clock = {}) {
  FreshProgram();
  if (clock) clock();
  auto seen = std::make_shared<SeenGames>();
  auto answered = std::make_shared<int>(0);
  VirtualSetPlayer([=] {
    bool inGame = MarkerColumn() == 1 && seen->lines.size() == size_t(*answered);
    if (inGame) {
      seen->lines.push_back(VirtualScreenRow(11));
      seen->titles.push_back(VirtualScreenRow(1).substr(0, 20));
      VirtualTypeKey(27);
    } else if (RowShows(13, "Try again? (Y/N)") && seen->lines.size() == size_t(*answered) + 1) {
      ++*answered;
      VirtualType(*answered < games ? "y" : "n");
    } else if (RowShows(1, "RANKING")) {
      VirtualType("k");
      VirtualSetPlayer({});
    }
  });
  args.insert(args.begin(), "keydash");
  VirtualRunResult run = VirtualRun([&] { KeydashMain(int(args.size()), args.data()); });
  EXPECT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(run.exitCode, 0);
  return *seen;
}

class DailyChallengeTest : public VirtualTest {
 protected:
  TempDir dir;
};

TEST_F(DailyChallengeTest, OneDayOneSetOfLinesForEveryPlayerAndGame) {
  SeenGames taro = PlayAndSee({"-s", "-d", "taro"}, 2);
  ASSERT_EQ(taro.lines.size(), 2u);
  EXPECT_EQ(taro.lines[0], taro.lines[1]) << "a second game of the day repeats the first's lines";
  EXPECT_EQ(taro.titles[0], " DAILY  2026-06-15  ");

  // Hanako plays at 18:30 of the host's day from a session whose TZ is
  // nine hours ahead: 03:30 of the next day by her clock.
  SeenGames hanako = PlayAndSee({"-s", "-d", "hanako"}, 1, [] {
    VirtualSetDate(2026, 6, 16);
    VirtualSetTimeOfDay(3, 30, 0);
    VirtualSetUtcOffset(9 * 3600);
    VirtualSetHostUtcOffset(0);
  });
  ASSERT_EQ(hanako.lines.size(), 1u);
  EXPECT_EQ(hanako.lines[0], taro.lines[0]);

  SeenGames nextDay = PlayAndSee({"-s", "-d", "taro"}, 1, [] { VirtualSetDate(2026, 6, 16); });
  ASSERT_EQ(nextDay.lines.size(), 1u);
  EXPECT_NE(nextDay.lines[0], taro.lines[0]);
  EXPECT_EQ(nextDay.titles[0], " DAILY  2026-06-16  ");

  SeenGames ordinary = PlayAndSee({"-s", "taro"}, 2);
  EXPECT_NE(ordinary.lines[0], ordinary.lines[1]) << "without -d every game draws its own lines";
  EXPECT_NE(ordinary.lines[0], nextDay.lines[0]);
  EXPECT_EQ(ordinary.titles[0], " KEYDASH version1.0 ");
}

TEST_F(DailyChallengeTest, AChallengeGameIsRankedAndKeptAsDaily) {
  PlayAndSee({"-s", "-d", "taro"}, 1);
  PlayAndSee({"-s", "taro"}, 1);
  std::vector<MemberRecord> members = UnpackRecords(ReadWholeFile("keydash.mem"));
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0].games, 2);
  StoredHistory stored = ReadStoredHistory(".");
  ASSERT_EQ(stored.history.games.size(), 2u);
  EXPECT_EQ(stored.history.games[0].mode, PlayMode::Daily);
  EXPECT_EQ(stored.history.games[1].mode, PlayMode::Ordinary);
  std::string log = ReadWholeFile("keydash.log");
  EXPECT_NE(log.find(",daily\n"), std::string::npos);
}

}  // namespace
