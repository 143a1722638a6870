#pragma once
// A player's scores: the counts, the best, the recent average as the
// ranking computes it, the mean of the latest games, and the trend.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "history/GameEntry.h"
#include "records/Real48.h"

// The running values of the recent average: the member file's record
// replayed, as the game keeps it, with the counts and totals in its
// integers.  Add the games in the order they started.
struct RecentScores {
  int16_t games = 0;             // as the record counts them (16 bits)
  uint32_t hits = 0, misses = 0;  // lifetime totals, as the record adds them (32 bits)
  int16_t lastScores[3] = {};    // the last three scores, the latest last
};
void AddRecentScore(RecentScores& recent, const GameEntry& game);
// The totals of games added in any order; the last three scores set apart.
void AddRecentTotals(RecentScores& recent, const GameEntry& game);
// The game's recent average: the mean of the last three scores, the
// lifetime mean while there are fewer (records/Statistics.h).
Real48 RecentAverageOf(const RecentScores& recent);

// Whether a game counts for the scores: the bests, the chart, its trend,
// the boards and every player's line.  A game that is not ranked does not
// (IsRankedMode: a practice minute is no game of the member file); it
// counts as typing, for the keys and the words.
bool CountsForScores(const GameEntry& game);

struct ScoreFigures {
  int games = 0;
  int best = 0;
  int last = 0;
  double averageOfLast10 = 0;  // mean score of the latest 10 games (of all while fewer)
  double meanScore = 0;        // of all the games
  double meanHitsAMinute = 0;  // of all the games, each over its length (HitsAMinute)
  Real48 recentAverage;
};
// The figures of games in the order they started, each counting for the
// scores (CountsForScores).
ScoreFigures ScoreFiguresOf(const std::vector<GameEntry>& games);
// Mean score of games [from, to).
double MeanScore(const std::vector<GameEntry>& games, size_t from, size_t to);

// The latest 10 games against the (up to) 10 before them (games that count
// for the scores, CountsForScores).
struct Trend {
  size_t latest = 0, before = 0;  // games in each part; before is 0 below 11 games
  double latestMean = 0, beforeMean = 0;
};
Trend TrendOf(const std::vector<GameEntry>& games);
