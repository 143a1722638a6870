#include "tests/support/Members.h"

#include <gtest/gtest.h>

MemberRecord MakeMember(const MemberFigures& figures) {
  MemberRecord record;
  record.name.Assign(figures.name);
  record.registered.Assign(figures.registered);
  record.games = figures.games;
  record.totalHits = figures.totalHits;
  record.totalMisses = figures.totalMisses;
  record.bestScore = figures.bestScore;
  record.recentAverage = fromDouble(figures.recentAverage);
  record.lastScore = figures.lastScore;
  record.previousScore = figures.previousScore;
  return record;
}

MemberRecord Taro() {
  return MakeMember({.name = "TARO    ", .registered = "1995-12-24", .games = 12, .totalHits = 2900,
                     .totalMisses = 100, .bestScore = 270, .recentAverage = 256, .lastScore = 270,
                     .previousScore = 255});
}

void ExpectSameRecord(const MemberRecord& got, const MemberRecord& want) {
  EXPECT_EQ(got.name.Str(), want.name.Str());
  EXPECT_EQ(got.registered.Str(), want.registered.Str());
  EXPECT_EQ(got.games, want.games);
  EXPECT_EQ(got.totalHits, want.totalHits);
  EXPECT_EQ(got.totalMisses, want.totalMisses);
  EXPECT_EQ(got.bestScore, want.bestScore);
  EXPECT_EQ(FormatExponent(got.recentAverage, 17), FormatExponent(want.recentAverage, 17));
  EXPECT_EQ(got.lastScore, want.lastScore);
  EXPECT_EQ(got.previousScore, want.previousScore);
}
