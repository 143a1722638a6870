// The ghost's minute: which game it is (the best ranked score of a player,
// never a practice minute; the best challenge of one day in the club), and
// its hits at a moment of the minute.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/HistoryReader.h"
#include "history/figures/Ghosts.h"

namespace {

GameEntry Game(const std::string& started, const char* name, int score, PlayMode mode, uint64_t sequence) {
  GameEntry game;
  game.started = started;
  ReadStartInstant(started, game.startInstant);
  game.name = String8(name);
  game.hits = int16_t(score + 3);
  game.misses = 3;
  game.score = int16_t(score);
  game.mode = mode;
  game.sequence = sequence;
  game.hitsPerSecond.fill(int16_t(sequence));  // tells the games apart
  return game;
}

TEST(GhostsTest, TheBestRankedGameWhateverTheOrderAndNeverPractice) {
  std::vector<GameEntry> games = {
      Game("2026-06-10T10:00:00+00:00", "TARO", 210, PlayMode::Ordinary, 1),
      Game("2026-06-11T10:00:00+00:00", "TARO", 250, PlayMode::Race, 2),
      Game("2026-06-12T10:00:00+00:00", "TARO", 300, PlayMode::Practice, 3),
      Game("2026-06-13T10:00:00+00:00", "TARO", 250, PlayMode::Daily, 4),
      Game("2026-06-14T10:00:00+00:00", "TARO", 280, PlayMode::Other, 5),
  };
  for (bool backwards : {false, true}) {
    GhostMinute ghost;
    for (size_t i = 0; i < games.size(); ++i) OfferGhostGame(ghost, games[backwards ? games.size() - 1 - i : i]);
    ASSERT_TRUE(ghost.found);
    EXPECT_EQ(ghost.score, 250);
    EXPECT_EQ(ghost.hitsPerSecond[0], 2) << "of equal scores the earlier game";
    EXPECT_EQ(ghost.hits, 253);
  }
  GhostMinute none;
  OfferGhostGame(none, games[2]);
  EXPECT_FALSE(none.found) << "a practice minute is no ghost";
}

TEST(GhostsTest, TheDaysBestChallengeOfAnyPlayerWithinTheDay) {
  int64_t first = 0, end = 0;
  ASSERT_TRUE(ReadStartInstant("2026-06-15T00:00:00+02:00", first));
  end = first + 86400;
  std::vector<GameEntry> games = {
      Game("2026-06-14T23:59:59+02:00", "JIRO", 400, PlayMode::Daily, 1),     // the day before
      Game("2026-06-15T09:00:00+02:00", "TARO", 180, PlayMode::Daily, 2),
      Game("2026-06-15T07:30:00+00:00", "HANAKO", 220, PlayMode::Daily, 3),   // another zone, the same day
      Game("2026-06-15T12:00:00+02:00", "JIRO", 390, PlayMode::Ordinary, 4),  // no challenge
      Game("2026-06-16T00:00:00+02:00", "JIRO", 390, PlayMode::Daily, 5),     // the next day
  };
  GhostMinute ghost;
  for (const GameEntry& game : games) OfferDayGhostGame(ghost, game, first, end);
  ASSERT_TRUE(ghost.found);
  EXPECT_EQ(ghost.name.Str(), "HANAKO");
  EXPECT_EQ(ghost.score, 220);
}

TEST(GhostsTest, HitsSoFarCountTheWholeSecondsAndTheShareOfTheOneUnderWay) {
  GhostMinute ghost;
  ghost.hitsPerSecond.fill(0);
  ghost.hitsPerSecond[0] = 4;
  ghost.hitsPerSecond[1] = 6;
  ghost.hitsPerSecond[2] = 5;
  ghost.hitsPerSecond[59] = 10;
  struct Case {
    double elapsed;
    int hits;
  };
  const Case cases[] = {{-1, 0}, {0, 0}, {0.5, 2}, {1, 4}, {1.5, 7}, {2.99, 14}, {3, 15}, {30, 15},
                        {59.5, 20}, {60, 25}, {75, 25}};
  for (const Case& c : cases) EXPECT_EQ(GhostHitsSoFar(ghost, c.elapsed), c.hits) << c.elapsed;
}

}  // namespace
