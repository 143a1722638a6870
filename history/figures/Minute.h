#pragma once
// The average minute of a player's games, and the lap times of a minute:
// the seconds from the start at which the score reached 100, 200, ...
// points.  The history keeps the hits of every second but not the moment
// of a miss, so the misses are spread evenly over the seconds played and
// the hits evenly within their second.

#include <array>
#include <vector>

#include "history/Columns.h"
#include "history/GameEntry.h"

// The mean hits of each second of the minute over the games that played
// that second whole; `playedSeconds` counts the seconds any game played.
struct MinuteCurve {
  std::array<double, HistorySeconds> hits{};
  std::array<int, HistorySeconds> games{};  // games that played each second whole
  int playedSeconds = 0;
};
MinuteCurve AverageMinute(const std::vector<GameEntry>& games);

// `hits[s]` the hits of second s+1 (mean hits for an average minute),
// `seconds` played, `misses` in all; the laps reached, in seconds.
std::vector<double> LapTimes(const double* hits, int seconds, double misses);
// The laps of one game.
std::vector<double> LapsOf(const GameEntry& game);
