#pragma once
// Figures derived from a member record and the rank a score earns.  All
// reals are Real48 results (each operation brought to the nearest Real48).

#include <cstdint>

#include "platform/ShortString.h"
#include "records/MemberRecord.h"
#include "records/Real48.h"

// Mean score over all games: (totalHits - totalMisses) / games, 0 when
// games is 0.  Used by the ranking and by UpdateRecentAverage.
Real48 LifetimeAverage(const MemberRecord& record);
// After a game (games and totals already count it, lastScore holds the real
// last score): sets recentAverage to the mean of the last three scores, or
// the lifetime mean while games is below 3, then shifts lastScore into
// previousScore and stores `score` as lastScore.  Called by RecordGameResult.
void UpdateRecentAverage(int16_t score, MemberRecord& record);
// Share of misses among all keys typed, in percent; 0 when none were typed.
Real48 LifetimeMissRate(const MemberRecord& record);
// Title earned by a score: "Cadet" below 100, then a new title every 30
// points up to "Marshal of QUEXA" from 400 on.
String16 RankTitle(int16_t score);
// Colour number of that title: 7 below 250, then 1 to 6; callers add 8.
int RankColour(int16_t score);
