#pragma once
// A player's personal bests, each with the game (and so the day) it was
// set in, and the lower bound of the Wilson interval, which ranks rates by
// how much their count says.

#include <cstddef>
#include <string>
#include <vector>

#include "history/GameEntry.h"

constexpr size_t NoGame = size_t(-1);  // a best that no game set

struct PersonalBests {
  size_t bestScore = NoGame;       // the game of the highest score (the first such game)
  size_t mostHits = NoGame;        // the most hits
  size_t lowestMissRate = NoGame;  // over a whole minute with keys typed; NoGame when none
  int mostGamesInADay = 0;
  std::string mostGamesDate;       // "YYYY-MM-DD" of that day (the first such day)
};
// The bests of games in the order they started (at least one, each
// counting for the scores: CountsForScores), as places in that list.
PersonalBests PersonalBestsOf(const std::vector<GameEntry>& games);

// The lower bound of the 95% Wilson score interval of a rate of `events`
// in `trials` (0 for no trials).
double WilsonLowerBound(long events, long trials);

// A game's length in seconds: to the millisecond where its line says it
// (GameEntry::timed), else its whole seconds.
double GameLength(const GameEntry& game);
// Hits a minute of a game: its hits over its length, times 60 (its hits
// for a whole minute; 0 for a game of no time).
double HitsAMinute(const GameEntry& game);
