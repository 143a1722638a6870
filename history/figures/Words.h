#pragma once
// The words missed most, with the characters missed in each: what a player
// should practise.

#include <cstdint>
#include <string>
#include <vector>

#include "stats/Figures.h"

struct MissedCharacter {
  uint8_t key = 0;  // code page 437
  int misses = 0;
};
struct MissedWord {
  std::string word;  // UTF-8
  int misses = 0;
  std::vector<MissedCharacter> characters;  // the most missed first, then by key
};
// The most missed first, then by word; `totalMisses` gets the misses in
// words of all the games.
std::vector<MissedWord> MissedWordsOf(const GameRun& games, size_t most, long& totalMisses, long& differentWords);
