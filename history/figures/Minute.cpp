/*
 * Builds per-second curves of hits and misses and walks them to find when the score crosses each
 * hundred. Timed games supply the second of each miss, while for others the misses are spread
 * evenly. AverageMinute folds many games into one curve, and AverageLaps runs that curve through
 * the same walk GameLaps uses for a game without stored laps.
 */
#include "history/figures/Minute.h"

#include <algorithm>

namespace {

// The misses of each second: as they came, or spread over the seconds played.
std::array<double, HistorySeconds> MissesEachSecond(const GameEntry& game) {
  std::array<double, HistorySeconds> misses{};
  if (game.timed) {
    std::array<int, HistorySeconds> counted = MissesBySecond(game);
    for (size_t s = 0; s < misses.size(); ++s) misses[s] = counted[s];
  } else if (game.seconds > 0) {
    // 6 misses in a 30-second game make 0.2 in each of its seconds; the seconds after it stay 0.
    for (int s = 0; s < game.seconds; ++s) misses[size_t(s)] = double(game.misses) / game.seconds;
  }
  return misses;
}

}  // namespace

MinuteCurve AverageMinute(const std::vector<GameEntry>& games) {
  MinuteCurve curve;
  std::array<double, HistorySeconds> hitSums{}, missSums{};
  std::array<long, HistorySeconds> counts{};
  for (const GameEntry& game : games) {
    curve.playedSeconds = std::max(curve.playedSeconds, int(game.seconds));
    std::array<double, HistorySeconds> misses = MissesEachSecond(game);
    // A game adds only to the seconds it played, so with games of 60 and 30 seconds, second 31 is
    // divided by 1 and not by 2.
    for (int s = 0; s < game.seconds; ++s) {
      hitSums[size_t(s)] += game.hitsPerSecond[size_t(s)];
      missSums[size_t(s)] += misses[size_t(s)];
      ++counts[size_t(s)];
    }
  }
  for (size_t s = 0; s < HistorySeconds; ++s) {
    curve.games[s] = int(counts[s]);
    curve.hits[s] = counts[s] ? hitSums[s] / double(counts[s]) : 0;
    curve.misses[s] = counts[s] ? missSums[s] / double(counts[s]) : 0;
  }
  return curve;
}

std::array<int, HistorySeconds> MissesBySecond(const GameEntry& game) {
  std::array<int, HistorySeconds> misses{};
  if (!game.timed) return misses;
  for (const KeyMiss& miss : game.missed)
    if (miss.second >= 1 && miss.second <= HistorySeconds) ++misses[size_t(miss.second - 1)];
  return misses;
}

std::vector<double> LapTimes(const double* hits, const double* misses, int seconds) {
  std::vector<double> laps;
  double score = 0;
  double next = 100;
  for (int s = 0; s < seconds; ++s) {
    // The gain can be negative, and the score may then fall back below a lap already passed; next
    // never goes down, so that lap is not recorded twice.
    double gain = hits[s] - misses[s];
    // A score can climb past several laps in one second only in theory.
    while (gain > 0 && score + gain >= next) {
      // From 95 points with a gain of 10 at s = 20, the lap falls at 20 + 5 / 10 = 20.5 seconds.
      // The loop's test of gain > 0 also keeps this division from meeting zero.
      laps.push_back(s + (next - score) / gain);
      next += 100;
    }
    score += gain;
  }
  return laps;
}

std::vector<double> GameLaps(const GameEntry& game) {
  std::vector<double> laps;
  // Stored laps are used as they are, 1234 becoming 12.34 seconds, and are not recomputed from the
  // hits.
  if (game.timed) {
    for (int32_t hundredths : game.laps) laps.push_back(hundredths / 100.0);
    return laps;
  }
  double hits[HistorySeconds];
  for (int s = 0; s < HistorySeconds; ++s) hits[s] = game.hitsPerSecond[size_t(s)];
  std::array<double, HistorySeconds> misses = MissesEachSecond(game);
  return LapTimes(hits, misses.data(), game.seconds);
}

std::vector<double> AverageLaps(const MinuteCurve& curve) {
  return LapTimes(curve.hits.data(), curve.misses.data(), curve.playedSeconds);
}
