#pragma once
// The game's whole vocabulary: 2879 romanised Japanese words.

constexpr int WordTableSize = 2879;
extern const char* const WordTable[WordTableSize];
