#pragma once
// The average minute of a player's games, and the lap times of a minute:
// the seconds from the start at which the score reached 100, 200, ...
// points.  A game of this version keeps its laps as it showed them and
// the second of every miss; of an older game's line only the hits of every
// second are known, so its misses are spread evenly over the seconds it
// played and the hits evenly within their second.

#include <array>
#include <vector>

#include "history/Columns.h"
#include "history/GameEntry.h"

// The mean hits and misses of each second of the minute over the games
// that played that second whole; `playedSeconds` counts the seconds any
// game played.
struct MinuteCurve {
  std::array<double, HistorySeconds> hits{};
  std::array<double, HistorySeconds> misses{};
  std::array<int, HistorySeconds> games{};  // games that played each second whole
  int playedSeconds = 0;
};
MinuteCurve AverageMinute(const std::vector<GameEntry>& games);

// The misses of each second of a game as they came, where its line keeps
// their seconds (GameEntry::timed); else nothing (all 0).
std::array<int, HistorySeconds> MissesBySecond(const GameEntry& game);

// `hits[s]` and `misses[s]` the hits and misses of second s+1 (means for
// an average minute), `seconds` played; the laps reached, in seconds.
std::vector<double> LapTimes(const double* hits, const double* misses, int seconds);
// The laps of one game in seconds: as the game showed them where its line
// keeps them, else reckoned from its seconds' hits, its misses spread.
std::vector<double> GameLaps(const GameEntry& game);
// The laps of an average minute.
std::vector<double> AverageLaps(const MinuteCurve& curve);
