#pragma once
// The words a player missed, with the characters missed in each: the one
// tally of the words, for the text view, the drill line, the Words page
// and the practice minute.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "history/GameEntry.h"

struct MissedCharacter {
  uint8_t key = 0;  // code page 437
  int misses = 0;
};
struct MissedWord {
  std::string word;  // UTF-8
  int misses = 0;
  std::vector<MissedCharacter> characters;  // the most missed first, then by key
};

struct WordTally {
  std::vector<MissedWord> words;               // in the order first missed
  std::unordered_map<std::string, size_t> at;  // the place of each word in `words`
  long misses = 0;                             // misses in a word, of all the games
};
// Adds the misses of a game (its lists read whole); a miss without a word
// counts for no word.
void AddWords(WordTally& tally, const GameEntry& game);
// Every word, the most missed first, then by word.
std::vector<MissedWord> RankedWords(const WordTally& tally);
