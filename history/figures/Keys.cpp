/*
 * Tallies expected and missed characters over games, then ranks the weak ones by the Wilson bound
 * of their miss rate. A second tally counts which key was typed for which, giving a key its row of
 * 256 counts only once it is missed. Both are filled game by game and read afterwards.
 */
#include "history/figures/Keys.h"

#include <algorithm>

#include "history/figures/Bests.h"

void AddKeys(KeyTallies& tallies, const GameEntry& game) {
  for (const KeyHits& hits : game.hitsByKey) tallies[hits.key].expected += hits.count;
  for (const KeyMiss& miss : game.missed) {
    // A miss was also an expected character, so 3 hits and 1 miss give expected 4, misses 1.
    ++tallies[miss.key].expected;
    ++tallies[miss.key].misses;
  }
}

std::vector<RankedKey> RankedWeakKeys(const KeyTallies& tallies) {
  std::vector<RankedKey> ranked;
  for (int key = 0; key < 256; ++key) {
    const KeyTally& tally = tallies[size_t(key)];
    if (tally.misses == 0 || tally.expected < RankedKeyMinimum) continue;
    ranked.push_back(RankedKey{uint8_t(key), tally, WilsonLowerBound(tally.misses, tally.expected)});
  }
  // Keys were pushed in ascending order, so the stable sort leaves the lower key first when bound
  // and misses both tie.
  std::stable_sort(ranked.begin(), ranked.end(), [](const RankedKey& a, const RankedKey& b) {
    if (a.bound != b.bound) return a.bound > b.bound;
    return a.tally.misses > b.tally.misses;
  });
  return ranked;
}

double MissPercent(const KeyTally& tally) {
  return tally.expected == 0 ? 0 : 100.0 * double(tally.misses) / double(tally.expected);
}

void AddTyped(TypedPairs& pairs, const GameEntry& game) {
  if (!game.timed) return;
  for (const KeyMiss& miss : game.missed) {
    int16_t& at = pairs.expected[miss.key];
    // The row's index is stored rather than a pointer, since counts may move as it grows.
    if (at < 0) {
      at = int16_t(pairs.counts.size());
      pairs.counts.emplace_back();
      pairs.counts.back().fill(0);
    }
    ++pairs.counts[size_t(at)][miss.typed];
  }
}

TypedTallies MostTypedInstead(const TypedPairs& pairs) {
  TypedTallies most{};
  for (int key = 0; key < 256; ++key) {
    int16_t at = pairs.expected[size_t(key)];
    if (at < 0) continue;
    // Starting from 0 times and replacing only on a larger count, the scan gives ties to the lower
    // key.
    const std::array<long, 256>& typed = pairs.counts[size_t(at)];
    for (int instead = 0; instead < 256; ++instead)
      if (typed[size_t(instead)] > most[size_t(key)].times) most[size_t(key)] = TypedInstead{uint8_t(instead), typed[size_t(instead)]};
  }
  return most;
}
