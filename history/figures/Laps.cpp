#include "stats/Laps.h"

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
