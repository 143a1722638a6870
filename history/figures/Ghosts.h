#pragma once
// The minute a ghost runs: a player's best ranked game, or the best
// challenge of one day in the whole club, offered the games one at a time
// as they are read, in any order (of equal scores the earliest counts).

#include <array>
#include <cstdint>

#include "history/GameEntry.h"
#include "platform/ShortString.h"

struct GhostMinute {
  bool found = false;
  String8 name;                 // whose game it was
  int16_t score = 0;
  int16_t hits = 0;
  int64_t startInstant = 0;
  uint64_t sequence = 0;
  std::array<int16_t, HistorySeconds> hitsPerSecond{};  // seconds 1..60
};

// The minute of `game`.
GhostMinute GhostMinuteOf(const GameEntry& game);
// A challenge game that started within [firstInstant, endInstant), whoever
// played it, kept as `ghost` when it is a better (or an earlier equal)
// one; any other game is passed over.
void OfferDayGhostGame(GhostMinute& ghost, const GameEntry& game, int64_t firstInstant, int64_t endInstant);

// The ghost's hits from the start of its minute to `elapsedSeconds`: its
// whole seconds so far, and of the second under way the share elapsed
// (rounded down), as though that second's hits came evenly.
int GhostHitsSoFar(const GhostMinute& ghost, double elapsedSeconds);
