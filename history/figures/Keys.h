#pragma once
// The keys as a player meets them: how often each character was expected
// and missed, and the weakest keys, ranked by the lower bound of the
// Wilson interval of their miss rate, so that a few misses of a rare key
// do not outrank many of a common one.  The one ranking of the keys: the
// text view, the Keys page and the practice minute name the same keys.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "history/GameEntry.h"

// Keys expected fewer times than this are never ranked (the Keys page
// shows them dim).
constexpr long RankedKeyMinimum = 20;

struct KeyTally {
  long expected = 0;  // hits + misses of the character
  long misses = 0;
};
using KeyTallies = std::array<KeyTally, 256>;
// Adds the keys of a game (its lists read whole).
void AddKeys(KeyTallies& tallies, const GameEntry& game);

struct RankedKey {
  uint8_t key = 0;
  KeyTally tally;
  double bound = 0;  // the Wilson lower bound of its miss rate
};
// Keys missed at least once and expected at least RankedKeyMinimum times,
// the highest lower bound first (then more misses, then the key).
std::vector<RankedKey> RankedWeakKeys(const KeyTallies& tallies);
// A key's miss rate in percent (0 for a key never expected).
double MissPercent(const KeyTally& tally);

// The key typed most often in place of one expected, of the misses whose
// typed key the history keeps (the lines of this version's games).
struct TypedInstead {
  uint8_t key = 0;
  long times = 0;  // 0: none known
};
using TypedTallies = std::array<TypedInstead, 256>;
// The keys typed instead of each key expected, counted pair by pair.
struct TypedPairs {
  std::vector<std::array<long, 256>> counts;  // for each key expected (its place in `expected`), each key typed
  std::array<int16_t, 256> expected;          // the place of a key in `counts`, -1 for none yet
  TypedPairs() { expected.fill(-1); }
};
void AddTyped(TypedPairs& pairs, const GameEntry& game);
// The most typed of each (the lower key of a tie).
TypedTallies MostTypedInstead(const TypedPairs& pairs);
