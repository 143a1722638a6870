#include "history/figures/Minute.h"

#include <algorithm>

MinuteCurve AverageMinute(const std::vector<GameEntry>& games) {
  MinuteCurve curve;
  std::array<long, HistorySeconds> sums{}, counts{};
  for (const GameEntry& game : games) {
    curve.playedSeconds = std::max(curve.playedSeconds, int(game.seconds));
    for (int s = 0; s < game.seconds; ++s) {
      sums[size_t(s)] += game.hitsPerSecond[size_t(s)];
      ++counts[size_t(s)];
    }
  }
  for (size_t s = 0; s < HistorySeconds; ++s) {
    curve.games[s] = int(counts[s]);
    curve.hits[s] = counts[s] ? double(sums[s]) / double(counts[s]) : 0;
  }
  return curve;
}

std::vector<double> LapTimes(const double* hits, int seconds, double misses) {
  std::vector<double> laps;
  if (seconds <= 0) return laps;
  double missesASecond = misses / seconds;
  double score = 0;
  double next = 100;
  for (int s = 0; s < seconds; ++s) {
    double gain = hits[s] - missesASecond;
    // A score can climb past several laps in one second only in theory.
    while (gain > 0 && score + gain >= next) {
      laps.push_back(s + (next - score) / gain);
      next += 100;
    }
    score += gain;
  }
  return laps;
}

std::vector<double> LapsOf(const GameEntry& game) {
  double hits[HistorySeconds];
  for (int s = 0; s < HistorySeconds; ++s) hits[s] = game.hitsPerSecond[size_t(s)];
  return LapTimes(hits, game.seconds, game.misses);
}
