// The player's history read during the countdown: his games alone, every
// mode of them in the figures, the best ranked game for the modes that
// replay it; the countdown paced as ever; a history that cannot be read,
// or not in time, said once and left unread.

#include "game/PlayerHistoryRead.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "game/GameScreen.h"
#include "platform/Idle.h"
#include "records/PlayerName.h"
#include "tests/support/PlayedGames.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/StoredHistory.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualFixture.h"

namespace {

// Drives the reading of one player's games out of the history file in two ways: inside
// RunCountdown on virtual time, and by hand with a start, steps until one returns false, and an
// end. Both ways leave their result in the global CurrentPlayerHistory, which the tests then
// examine. The start has to come first, since it names the player; the end settles whether the
// reading counts as complete or is given up. Each test writes its own history file in a temporary
// folder beforehand.
const String8 Taro = PlayerNameOf("TARO");

// The highest scores are decoys: HANAKO's 400 belongs to another player, and TARO's practice
// minute has 330 hits against 162 in his daily game. A reading that forgot either filter would
// therefore name the wrong best game.
std::vector<GameEntry> TaroAndHanako() {
  return {
      PlayedGame("2026-12-01T10:00:00+09:00", "TARO", {{'a', 100}, {'t', 10}}, {{'t', "tea"}}),
      PlayedGame("2026-12-01T10:05:00+09:00", "HANAKO", {{'a', 400}}, {{'q', "quay"}}),
      PlayedGame("2026-12-01T10:10:00+09:00", "TARO", {{'a', 300}, {'t', 30}}, {{'t', "toe"}, {'t', "tea"}},
                 PlayMode::Practice),
      PlayedGame("2026-12-01T10:15:00+09:00", "TARO", {{'a', 150}, {'t', 12}}, {}, PlayMode::Daily),
      PlayedGame("2026-12-01T10:20:00+09:00", "TARO", {{'a', 120}}, {}, PlayMode::Race),
  };
}

// The countdown of an ordinary game, with the player's history read when
// `read`: the virtual moment it returned.
int64_t CountdownReturns(bool read) {
  int64_t returned = 0;
  VirtualRunResult run = VirtualRun([&] {
    // The start comes before the countdown because RunCountdown is what carries the reading on;
    // nothing here calls the steps or the end.
    if (read) StartPlayerHistoryRead(Taro);
    RunCountdown();
    returned = VirtualNow();
  });
  EXPECT_EQ(run.failure, "");
  return returned;
}

class PlayerHistoryRead : public VirtualTest {
 protected:
  void SetUp() override {
    VirtualTest::SetUp();
    SoundOn = false;
    OpenScreen();
    // The global outlasts a test, so a history left complete by an earlier one would spoil the
    // check that an ordinary countdown reads nothing.
    CurrentPlayerHistory = PlayerHistory();
  }
};

TEST_F(PlayerHistoryRead, TheCountdownReadsThePlayersGamesOfEveryModeAndTakesNoLonger) {
  TempDir dir;
  WriteHistoryOf(dir.path, TaroAndHanako());
  int64_t ordinary = CountdownReturns(false);
  EXPECT_FALSE(CurrentPlayerHistory.complete);
  // The moments compared are absolute virtual times, so the second countdown has to begin from the
  // same clock as the first.
  VirtualReset();
  int64_t reading = CountdownReturns(true);
  EXPECT_EQ(reading, ordinary);

  const PlayerHistory& history = CurrentPlayerHistory;
  ASSERT_TRUE(history.complete);
  EXPECT_FALSE(history.underWay);
  EXPECT_EQ(history.problem, "");
  // Four of the five games written: HANAKO's is left out, the practice minute is kept.
  ASSERT_EQ(history.figures.games.size(), 4u);
  for (const GameEntry& game : history.figures.games) EXPECT_EQ(game.name, Taro);
  // The practice minute counts for the keys and the words, not for the best.
  EXPECT_EQ(history.figures.keys['t'].expected, 10 + 1 + 30 + 2 + 12);
  // One miss in the first game and two in the practice minute; the daily game has none.
  EXPECT_EQ(history.figures.keys['t'].misses, 3);
  ASSERT_FALSE(history.figures.words.empty());
  // "tea" was missed once in each of two games and "toe" once, so "tea" leads only if the words
  // are summed across games.
  EXPECT_EQ(history.figures.words[0].word, "tea");
  EXPECT_EQ(history.figures.words[0].misses, 2);
  // bestScore is an index into games, so it must be known to differ from NoGame before it is used
  // below.
  ASSERT_NE(history.figures.bests.bestScore, NoGame);
  const GameEntry& best = history.figures.games[history.figures.bests.bestScore];
  EXPECT_EQ(best.mode, PlayMode::Daily);
  EXPECT_EQ(best.score, 162);
  // The replay needs the hits second by second. This game has 150 + 12 hits and no miss, so they
  // add up to its score.
  int sum = 0;
  for (int16_t hits : best.hitsPerSecond) sum += hits;
  EXPECT_EQ(sum, 162);
}

TEST_F(PlayerHistoryRead, OnlyPracticeGivesNoBestRankedGame) {
  TempDir dir;
  WriteHistoryOf(dir.path, {PlayedGame("2026-12-01T10:00:00+09:00", "TARO", {{'a', 50}}, {}, PlayMode::Practice)});
  CountdownReturns(true);
  ASSERT_TRUE(CurrentPlayerHistory.complete);
  EXPECT_EQ(CurrentPlayerHistory.figures.games.size(), 1u);
  EXPECT_EQ(CurrentPlayerHistory.figures.bests.bestScore, NoGame);
}

struct Unreadable {
  const char* what;
  std::function<void()> prepare;  // in the folder
  // True for a missing file and for one with damaged lines alone: both count as a history read to
  // its end that holds no games.
  bool complete;
  // Only this much is compared, so the reason that follows the colon may vary.
  const char* problem;            // its start
};
std::ostream& operator<<(std::ostream& out, const Unreadable& c) { return out << c.what; }

class UnreadableHistory : public ::testing::TestWithParam<Unreadable> {};

TEST_P(UnreadableHistory, IsSaidAndLeavesNoGames) {
  const Unreadable& c = GetParam();
  TempDir dir;
  c.prepare();
  StartPlayerHistoryRead(Taro);
  // The steps alone do the work; the loop ends once there is nothing more to read or the reading
  // has failed.
  while (ReadPlayerHistoryStep()) {
  }
  EndPlayerHistoryRead();
  const PlayerHistory& history = CurrentPlayerHistory;
  EXPECT_EQ(history.complete, c.complete);
  EXPECT_FALSE(history.underWay);
  EXPECT_EQ(history.problem.substr(0, std::string(c.problem).size()), c.problem) << history.problem;
  if (!c.complete) {
    EXPECT_NE(history.problem, "");
  }
  EXPECT_TRUE(history.figures.games.empty());
  // The figures carry the player's name even when no game of his was read.
  EXPECT_EQ(history.figures.name, Taro);
  EXPECT_EQ(history.figures.bests.bestScore, NoGame);
}

INSTANTIATE_TEST_SUITE_P(
    PlayerHistoryRead, UnreadableHistory,
    ::testing::Values(
        Unreadable{"none yet", [] {}, true, ""},
        Unreadable{"a FIFO", [] { ASSERT_EQ(mkfifo(HistoryFileName, 0644), 0); }, false, "cannot read keydash.log: "},
        Unreadable{"a link", [] {
                     // The link leads to a perfectly readable history with TARO's games in it, so
                     // it is the link itself that is refused, not what it points to.
                     WriteHistoryOf(".", TaroAndHanako());
                     ASSERT_EQ(rename(HistoryFileName, "elsewhere.log"), 0);
                     ASSERT_EQ(symlink("elsewhere.log", HistoryFileName), 0);
                   },
                   false, "cannot read keydash.log: "},
        Unreadable{"a folder", [] { ASSERT_EQ(mkdir(HistoryFileName, 0755), 0); }, false,
                   "cannot read keydash.log: "},
        Unreadable{"only damaged lines", [] { WriteWholeFile(HistoryFileName, "not,a,history\n1,2\n"); }, true, ""}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "a link" becomes "a_link".
      std::string name = info.param.what;
      for (char& c : name) if (c == ' ') c = '_';
      return name;
    });

TEST(PlayerHistoryReadTooLong, AReadingNotEndedByTheStartIsGivenUp) {
  TempDir dir;
  std::vector<GameEntry> games;
  for (int minute = 0; minute < 600; ++minute) {
    char started[40];
    // Sixty games a day keep the minutes valid: game 599 starts on day 1 + 599 / 60 = 10 at minute
    // 59.
    std::snprintf(started, sizeof started, "2026-12-%02dT10:%02d:00+09:00", 1 + minute / 60, minute % 60);
    games.push_back(PlayedGame(started, "TARO", {{'a', 100}}));
  }
  WriteHistoryOf(dir.path, games);
  StartPlayerHistoryRead(Taro);
  EXPECT_TRUE(CurrentPlayerHistory.underWay);
  // Six hundred games are more than one step reads, so the end below finds the reading still under
  // way.
  EXPECT_TRUE(ReadPlayerHistoryStep());
  EndPlayerHistoryRead();
  EXPECT_FALSE(CurrentPlayerHistory.underWay);
  EXPECT_FALSE(CurrentPlayerHistory.complete);
  EXPECT_EQ(CurrentPlayerHistory.problem, "cannot read keydash.log: too long to read during the countdown");
  EXPECT_TRUE(CurrentPlayerHistory.figures.games.empty());
  // A step after the end does nothing and says so, which lets a stepping loop stop.
  EXPECT_FALSE(ReadPlayerHistoryStep());
  // A new reading starts afresh and reads the whole.
  StartPlayerHistoryRead(Taro);
  while (ReadPlayerHistoryStep()) {
  }
  ASSERT_TRUE(CurrentPlayerHistory.complete);
  EXPECT_EQ(CurrentPlayerHistory.figures.games.size(), 600u);
  EXPECT_EQ(CurrentPlayerHistory.problem, "");
}

}  // namespace
