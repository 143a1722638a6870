#pragma once
// The game's whole vocabulary: 2879 romanised Japanese words.

#include <cstdint>
#include <random>

#include "platform/ShortString.h"

constexpr int WordTableSize = 2879;
extern const char* const WordTable[WordTableSize];
extern int16_t WordCount;      // entries the random pick draws from (2879)
extern std::mt19937 WordRandom;  // seeded once at start-up from the clock

// Seed the generator (start-up only, and tests).
void SeedRandomWords(uint64_t seed);
// One entry drawn uniformly over 0 .. WordCount - 1.
String16 RandomWord();
