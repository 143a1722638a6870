#pragma once
// The words a player missed, with the characters missed in each: the one
// tally of the words and the one ranking of them, for the text view, the
// drill line, the Words page and the practice minute.
//
// The ranking is by misses per key of the word (its letters and the blank
// after it), counted at the lower bound of the 95% interval of the word's
// misses: every word of the table comes up equally often in the long run
// (the game draws them uniformly), so a word's misses over its keys
// measure how often it trips the player, and the bound keeps a word missed
// once or twice by chance from the top.  A long history tells the words
// apart ever more surely; a long word is not first for its length alone.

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
  double bound = 0;  // the lower bound of its misses (95%) over its keys, once ranked
};

struct WordTally {
  std::vector<MissedWord> words;               // in the order first missed
  std::unordered_map<std::string, size_t> at;  // the place of each word in `words`
  long misses = 0;                             // misses in a word, of all the games
};
// Adds the misses of a game (its lists read whole); a miss without a word
// counts for no word.
void AddWords(WordTally& tally, const GameEntry& game);
// Every word, the highest bound first, then the most missed, then by word.
std::vector<MissedWord> RankedWords(const WordTally& tally);
// The lower bound of the 95% interval of the mean of a count seen once
// (a Poisson count; 0 for 0).
double CountLowerBound(long count);
// The keys of a word: its characters and the blank after it.
int WordKeys(const std::string& word);
