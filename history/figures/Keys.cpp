#include "stats/KeyMap.h"

#include <algorithm>

#include "stats/Bests.h"

const KeyboardRow KeyboardRows[4] = {
    {"1234567890-", 0},
    {"qwertyuiop", 3},
    {"asdfghjkl", 4},
    {"zxcvbnm", 6},
};

const double MissShadeFrom[5] = {0, 1, 3, 6, 10};

KeyTallies KeyTalliesOf(const GameRun& games) {
  KeyTallies tallies{};
  for (const GameEntry* game : games) {
    for (const KeyHits& hits : game->hitsByKey) tallies[hits.key].expected += hits.count;
    for (const KeyMiss& miss : game->missed) {
      ++tallies[miss.key].expected;
      ++tallies[miss.key].misses;
    }
  }
  return tallies;
}

int MissShade(const KeyTally& tally) {
  if (tally.expected < RankedKeyMinimum) return -1;
  double percent = 100.0 * double(tally.misses) / double(tally.expected);
  int shade = 0;
  while (shade < 4 && percent >= MissShadeFrom[shade + 1]) ++shade;
  return shade;
}

std::vector<RankedKey> RankedWeakKeys(const KeyTallies& tallies, size_t most) {
  std::vector<RankedKey> ranked;
  for (int key = 0; key < 256; ++key) {
    const KeyTally& tally = tallies[size_t(key)];
    if (tally.misses == 0 || tally.expected < RankedKeyMinimum) continue;
    ranked.push_back(RankedKey{uint8_t(key), tally, WilsonLowerBound(tally.misses, tally.expected)});
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const RankedKey& a, const RankedKey& b) {
    if (a.bound != b.bound) return a.bound > b.bound;
    return a.tally.misses > b.tally.misses;
  });
  if (ranked.size() > most) ranked.resize(most);
  return ranked;
}
