// The word pick: one generator, seeded once, drawing uniformly over the
// entries the game allows.

#include "game/RandomWord.h"

#include <algorithm>

#include "game/PracticeWords.h"
#include "records/WordTable.h"

int16_t WordCount = WordTableSize;
std::mt19937 WordRandom;

static std::mt19937 SharedRandom;    // the shared lines' generator
static bool SharedWordsOn = false;   // RandomWord draws from it

// A generator seeded with all 64 bits of the seed.
static void Seed(std::mt19937& generator, uint64_t seed) {
  std::seed_seq sequence{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)};
  generator.seed(sequence);
}

void SeedRandomWords(uint64_t seed) { Seed(WordRandom, seed); }

// One entry drawn uniformly from 0 .. WordCount - 1 (kept inside the table).
String16 RandomWord() {
  if (PracticeWordsOn) return PracticeWord();
  int bound = std::clamp<int>(WordCount, 1, WordTableSize);
  std::uniform_int_distribution<int> pick(0, bound - 1);
  return String16(WordTable[pick(SharedWordsOn ? SharedRandom : WordRandom)]);
}

void BeginSharedWords(uint64_t seed) {
  Seed(SharedRandom, seed);
  SharedWordsOn = true;
}

void EndSharedWords() { SharedWordsOn = false; }
