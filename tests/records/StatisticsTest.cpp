#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "records/Statistics.h"

namespace {

std::string Shown(Real48 value) { return FormatFixed(value, 0, 2); }

// The game's update of a record after one game, as the member file does it.
void PlayOneGame(MemberRecord& record, int16_t hits, int16_t misses) {
  int16_t score = int16_t(hits - misses);
  record.games = int16_t(record.games + 1);
  record.totalHits += hits;
  record.totalMisses += misses;
  UpdateRecentAverage(score, record);
}

TEST(Statistics, RecentAverageOverTheSequence120_90_60_30) {
  MemberRecord record;
  const struct {
    int16_t score;
    const char* average;
  } games[] = {{120, "120.00"}, {90, "105.00"}, {60, "90.00"}, {30, "60.00"}};
  for (const auto& game : games) {
    PlayOneGame(record, int16_t(game.score + 10), 10);
    EXPECT_EQ(Shown(record.recentAverage), game.average) << game.score;
    EXPECT_EQ(record.lastScore, game.score);
  }
  EXPECT_EQ(record.previousScore, 60);
  EXPECT_EQ(Shown(LifetimeAverage(record)), "75.00");
}

TEST(Statistics, RecentAverageMayBeNegative) {
  MemberRecord record;
  record.games = 3;
  record.lastScore = -4;
  record.previousScore = -5;
  UpdateRecentAverage(-3, record);
  EXPECT_EQ(toDouble(record.recentAverage), -4.0);
  EXPECT_EQ(Shown(record.recentAverage), "-4.00");
  EXPECT_EQ(record.lastScore, -3);
  EXPECT_EQ(record.previousScore, -4);
}

TEST(Statistics, RecentAverageOfThirdsIsTheNearestReal) {
  MemberRecord record;
  record.games = 5;
  record.lastScore = 85;
  record.previousScore = 86;
  UpdateRecentAverage(85, record);
  EXPECT_EQ(record.recentAverage.bytes, fromDouble(256.0 / 3.0).bytes);
  EXPECT_EQ(FormatFixed(record.recentAverage, 6, 2), " 85.33");
}

TEST(Statistics, LifetimeAverageIsZeroWithoutGames) {
  MemberRecord record;
  record.totalHits = 500;
  record.totalMisses = 3;
  EXPECT_EQ(toDouble(LifetimeAverage(record)), 0.0);
  record.games = 2;
  EXPECT_EQ(toDouble(LifetimeAverage(record)), 248.5);
}

TEST(Statistics, MissRate) {
  MemberRecord record;
  EXPECT_EQ(toDouble(LifetimeMissRate(record)), 0.0);
  record.totalHits = 31;
  record.totalMisses = 1;
  EXPECT_EQ(toDouble(LifetimeMissRate(record)), 3.125);
  EXPECT_EQ(FormatFixed(LifetimeMissRate(record), 6, 2), "  3.13");
  record.totalHits = 0;
  EXPECT_EQ(toDouble(LifetimeMissRate(record)), 100.0);
}

TEST(Statistics, RankTitleAndColourAtEveryBound) {
  const struct {
    int16_t score;
    const char* title;
    int colour;
  } ranks[] = {
      {-32768, "Cadet", 7},           {-50, "Cadet", 7},
      {0, "Cadet", 7},                {99, "Cadet", 7},
      {100, "Pilot Officer", 7},      {129, "Pilot Officer", 7},
      {130, "Flying Officer", 7},     {159, "Flying Officer", 7},
      {160, "Lieutenant", 7},         {189, "Lieutenant", 7},
      {190, "Squadron Leader", 7},    {219, "Squadron Leader", 7},
      {220, "Wing Commander", 7},     {249, "Wing Commander", 7},
      {250, "Captain", 1},            {279, "Captain", 1},
      {280, "Commodore", 2},          {309, "Commodore", 2},
      {310, "Vice Marshal", 3},       {339, "Vice Marshal", 3},
      {340, "Marshal", 4},            {369, "Marshal", 4},
      {370, "Chief Marshal", 5},      {399, "Chief Marshal", 5},
      {400, "Marshal of QUEXA", 6},   {1000, "Marshal of QUEXA", 6},
      {32767, "Marshal of QUEXA", 6},
  };
  for (const auto& rank : ranks) {
    EXPECT_EQ(RankTitle(rank.score), rank.title) << rank.score;
    EXPECT_EQ(RankColour(rank.score), rank.colour) << rank.score;
  }
}

}  // namespace
