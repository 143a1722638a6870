#pragma once
// Member records for the tests, built from their figures in one call:
//   MakeMember({.name = "TARO    ", .registered = "1995-12-24", .games = 12,
//               .totalHits = 2900, .bestScore = 270, .recentAverage = 256})
// Fields not given are zero, and empty strings for the name and the date.

#include <cstdint>

#include "records/MemberRecord.h"

struct MemberFigures {
  const char* name = "";        // 8 characters as stored, blanks included
  const char* registered = "";  // 10 characters, "YYYY-MM-DD" or "YYYY- M- D"
  int16_t games = 0;
  int32_t totalHits = 0;
  int32_t totalMisses = 0;
  int16_t bestScore = 0;
  double recentAverage = 0;     // stored as the nearest six-byte real
  int16_t lastScore = 0;
  int16_t previousScore = 0;
};

MemberRecord MakeMember(const MemberFigures& figures);

// The member of the record examples: TARO, registered 1995-12-24, 12 games,
// 2900 hits, 100 misses, best 270, recent average 256, last 270, before 255.
MemberRecord Taro();
// Taro's line in a text dump.
constexpr const char* TaroDumpLine = "TARO    1995-12-24 12 2900 100 270  2.5600000000E+02 270 255";

// Every field of `got` as in `want`, the recent average to the 11 digits a
// text dump keeps (a failure of the test names the field).
void ExpectSameRecord(const MemberRecord& got, const MemberRecord& want);
