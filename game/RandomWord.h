#pragma once
// The word pick: one generator, seeded once, drawing uniformly over the
// entries of the word table (records/WordTable.h) the game allows.

#include <cstdint>
#include <random>

#include "platform/ShortString.h"

extern int16_t WordCount;        // entries the random pick draws from (2879)
extern std::mt19937 WordRandom;  // seeded once at start-up from the clock

// Seed the generator (start-up only, and tests).
void SeedRandomWords(uint64_t seed);
// One entry drawn uniformly over 0 .. WordCount - 1; in a practice minute,
// by its plan (game/PracticeWords.h).
String16 RandomWord();
// The lines of a game that every player of it types alike (a race's): from
// here to EndSharedWords, RandomWord draws from a generator of its own
// seeded with `seed`, and WordRandom runs on afterwards as if that game had
// drawn nothing.
void BeginSharedWords(uint64_t seed);
void EndSharedWords();
