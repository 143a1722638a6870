#pragma once
// A player's personal bests with the games (and so the dates) they were
// set in, and the lower bound of the Wilson interval that ranks rates by
// how much their count says.

#include <string>

#include "stats/Figures.h"

struct PersonalBests {
  const GameEntry* bestScore = nullptr;     // the highest score (the first such game)
  const GameEntry* mostHits = nullptr;      // the most hits
  const GameEntry* lowestMissRate = nullptr;  // over a whole minute with keys typed; null when none
  int mostGamesInADay = 0;
  std::string mostGamesDate;                // "YYYY-MM-DD" of that day (the first such day)
};
// The bests of games (oldest first, at least one).
PersonalBests PersonalBestsOf(const GameRun& games);

// The lower bound of the 95% Wilson score interval of a rate of `events`
// in `trials` (0 for no trials).
double WilsonLowerBound(long events, long trials);

// Hits a minute of a game: its hits over the seconds it ran, times 60
// (its hits for a whole minute; 0 for a game of no second).
double HitsAMinute(const GameEntry& game);
