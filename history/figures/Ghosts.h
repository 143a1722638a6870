#pragma once
// The minute a ghost runs: the best score among a player's ranked games
// (ordinary, the challenge of the day and races; a practice minute is no
// ranked game), or the best challenge of one day in the whole club.
// Offered the games one at a time as they are read, in any order; of
// equal scores the earliest counts.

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

// Whether a game counts for the member file and the ranking.
bool IsRankedGame(const GameEntry& game);
// `game` kept as `ghost` when it is a better (or an earlier equal) one.
void OfferGhostGame(GhostMinute& ghost, const GameEntry& game);
// The same for a challenge game that started within [firstInstant,
// endInstant), whoever played it; any other game is passed over.
void OfferDayGhostGame(GhostMinute& ghost, const GameEntry& game, int64_t firstInstant, int64_t endInstant);

// The ghost's hits from the start of its minute to `elapsedSeconds`: its
// whole seconds so far, and of the second under way the share elapsed
// (rounded down), as though that second's hits came evenly.
int GhostHitsSoFar(const GhostMinute& ghost, double elapsedSeconds);
