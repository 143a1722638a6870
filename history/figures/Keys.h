#pragma once
// The keys as a player meets them: how often each character was expected
// and missed, the rows of a US keyboard that hold the characters of the
// words, the shade a miss rate earns, and the weakest keys ranked by the
// lower bound of the Wilson interval, so that few misses of a rare key do
// not outrank many of a common one.

#include <array>
#include <cstdint>
#include <vector>

#include "stats/Figures.h"

// Keys expected fewer times than this are shown dim and never ranked.
constexpr long RankedKeyMinimum = 20;

struct KeyTally {
  long expected = 0;  // hits + misses of the character
  long misses = 0;
};
using KeyTallies = std::array<KeyTally, 256>;
KeyTallies KeyTalliesOf(const GameRun& games);

// The rows of a US keyboard, top first: the digits row with "-" and the
// three letter rows (the space bar is drawn apart), each with the columns
// its first key stands in from the left edge, staggered as on the keyboard.
struct KeyboardRow {
  const char* keys;
  int indent;  // columns, for keys 6 columns apart
};
extern const KeyboardRow KeyboardRows[4];

// The shade of a miss rate, 0 (under 1%) to 4 (10% and more); a key
// expected too rarely gets -1.
int MissShade(const KeyTally& tally);
// The bounds of the shades in percent: shade s from MissShadeFrom[s].
extern const double MissShadeFrom[5];

struct RankedKey {
  uint8_t key = 0;
  KeyTally tally;
  double bound = 0;  // the Wilson lower bound of its miss rate
};
// Keys missed at least once and expected at least RankedKeyMinimum times,
// the highest lower bound first (then more misses, then the key).
std::vector<RankedKey> RankedWeakKeys(const KeyTallies& tallies, size_t most);
