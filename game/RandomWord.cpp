// The word pick: one generator, seeded once, drawing uniformly over the
// entries the game allows.

#include "game/RandomWord.h"

#include <algorithm>

#include "game/WordTable.h"

int16_t WordCount = WordTableSize;
std::mt19937 WordRandom;

// Seed the generator with all 64 bits of the seed.
void SeedRandomWords(uint64_t seed) {
  std::seed_seq sequence{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)};
  WordRandom.seed(sequence);
}

// One entry drawn uniformly from 0 .. WordCount - 1 (kept inside the table).
String16 RandomWord() {
  int bound = std::clamp<int>(WordCount, 1, WordTableSize);
  std::uniform_int_distribution<int> pick(0, bound - 1);
  return String16(WordTable[pick(WordRandom)]);
}
