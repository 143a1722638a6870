#include "records/Statistics.h"

// Integers convert to Real48 exactly.
static Real48 RealOf(int32_t value) { return fromDouble(double(value)); }

// 32-bit sums and differences wrap as the record's integers always did.
static int32_t Wrap32(int64_t value) { return int32_t(uint32_t(uint64_t(value))); }

// (totalHits - totalMisses) / games in Real48, 0 for no games.
Real48 LifetimeAverage(const MemberRecord& record) {
  if (record.games == 0) return Real48{};
  int32_t difference = Wrap32(int64_t(record.totalHits) - record.totalMisses);
  return Real48Divide(RealOf(difference), RealOf(record.games));
}

// Mean of the newest three scores (the lifetime mean before the third game),
// then the shift of the last two scores.
void UpdateRecentAverage(int16_t score, MemberRecord& record) {
  if (record.games >= 3) {
    int16_t sum = int16_t(uint16_t(score + record.lastScore + record.previousScore));
    record.recentAverage = Real48Divide(RealOf(sum), fromDouble(3.0));
  } else {
    record.recentAverage = LifetimeAverage(record);
  }
  record.previousScore = record.lastScore;
  record.lastScore = score;
}

// totalMisses / (totalHits + totalMisses), then times 100, 0 for no keys.
Real48 LifetimeMissRate(const MemberRecord& record) {
  int32_t typed = Wrap32(int64_t(record.totalHits) + record.totalMisses);
  if (typed == 0) return Real48{};
  Real48 share = Real48Divide(RealOf(record.totalMisses), RealOf(typed));
  return Real48Multiply(share, fromDouble(100.0));
}

// The rank bounds, ascending: a score below bound k earns title k.
static constexpr int16_t RankBounds[11] = {100, 130, 160, 190, 220, 250, 280, 310, 340, 370, 400};
static constexpr const char* RankTitles[12] = {
    "Cadet",          "Pilot Officer", "Flying Officer", "Lieutenant",
    "Squadron Leader", "Wing Commander", "Captain",       "Commodore",
    "Vice Marshal",   "Marshal",       "Chief Marshal",  "Marshal of QUEXA"};
static constexpr int RankColours[12] = {7, 7, 7, 7, 7, 7, 1, 2, 3, 4, 5, 6};

// Row of the rank table: the first bound the score is below, else the last.
static int RankRow(int16_t score) {
  int row = 0;
  while (row < 11 && score >= RankBounds[row]) ++row;
  return row;
}

// Title of the score's row in the rank table.
String16 RankTitle(int16_t score) { return String16(RankTitles[RankRow(score)]); }

// Colour of the score's row in the rank table.
int RankColour(int16_t score) { return RankColours[RankRow(score)]; }
