// The ghost's minute: the best challenge of one day in the club, whatever
// the order the games come in, and its hits at a moment of the minute.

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
  games.push_back(Game("2026-06-15T23:00:00+02:00", "TARO", 220, PlayMode::Daily, 6));  // equal, later
  for (bool backwards : {false, true}) {
    GhostMinute ghost;
    for (size_t i = 0; i < games.size(); ++i)
      OfferDayGhostGame(ghost, games[backwards ? games.size() - 1 - i : i], first, end);
    ASSERT_TRUE(ghost.found);
    EXPECT_EQ(ghost.name.Str(), "HANAKO");
    EXPECT_EQ(ghost.score, 220);
    EXPECT_EQ(ghost.hitsPerSecond[0], 3);
  }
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
