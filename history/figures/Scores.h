#pragma once
// What the views show of a run of games (oldest first): the counts, the
// recent average as the ranking computes it, the weakest keys, the words
// missed most, the average minute and the trend.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/Real48.h"
#include "stats/GameEntry.h"

using GameRun = std::vector<const GameEntry*>;

struct ScoreFigures {
  int games = 0;
  int best = 0;
  int last = 0;
  double averageOfLast10 = 0;  // mean score of the latest 10 games (of all while fewer)
  Real48 recentAverage;        // the game's recent average: mean of the last three scores
};
ScoreFigures ScoreFiguresOf(const GameRun& games);
// Mean score of games [from, to).
double MeanScore(const GameRun& games, size_t from, size_t to);

// A key and how often it was expected: missed, and typed right.
struct KeyWeakness {
  uint8_t key = 0;
  long misses = 0;
  long hits = 0;
};
// The keys missed at least once, the highest miss rate (misses among the
// times the key was expected) first; equal rates, more misses first.
std::vector<KeyWeakness> WeakestKeys(const GameRun& games, size_t most);

struct WordMisses {
  std::string word;  // UTF-8
  int misses = 0;
};
// The words with misses in them, the most missed first (then by word).
std::vector<WordMisses> WordsMissedMost(const GameRun& games, size_t most);

// The mean hits of each second of the minute over the games that played
// that second whole; `playedSeconds` counts the seconds any game played.
struct MinuteCurve {
  std::array<double, 60> hits{};
  std::array<int, 60> games{};  // games that played each second whole
  int playedSeconds = 0;
};
MinuteCurve AverageMinute(const GameRun& games);

// The latest 10 games against the (up to) 10 before them.
struct Trend {
  size_t latest = 0, before = 0;  // games in each part; before is 0 below 11 games
  double latestMean = 0, beforeMean = 0;
};
Trend TrendOf(const GameRun& games);
