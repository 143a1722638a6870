#include "tests/support/Members.h"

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
