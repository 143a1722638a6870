#pragma once
// The races of the history: the games of `keydash -r` (mode `race`) that
// started at the same second, in the same history, were one race (its
// racers count down together and start at the same instant).  A racer who
// was killed or lost his terminal wrote no line: a race holds the racers
// who finished.  Gathered as the games are read, in any order.

#include <cstdint>
#include <vector>

#include "history/GameEntry.h"
#include "platform/ShortString.h"

// One racer's place in a race.
struct RacePlace {
  String8 name;
  int16_t score = 0;
  int place = 0;  // 1 for the best; equal scores share a place
};

struct RaceOutcome {
  int64_t startInstant = 0;
  StartedText started;  // as the first racer's line gives it
  uint16_t log = 0;     // the history it is in
  std::vector<RacePlace> racers;  // the best first, equal scores by name
};

// The race games read so far, one small record each.
struct RaceTallies {
  struct Racer {
    int64_t startInstant;
    StartedText started;
    uint16_t log;
    String8 name;
    int16_t score;
  };
  std::vector<Racer> racers;
};
// A game counted when it is one of a race.
void AddRaceGame(RaceTallies& tallies, const GameEntry& game);
// Every race, the newest first (of equal starts, the earlier history's).
std::vector<RaceOutcome> RacesOf(const RaceTallies& tallies);
