/*
 * Tallies the misses by word and by character within the word, then ranks the words by a cautious
 * miss rate. AddWords can be called game after game; RankedWords sorts a copy, leaving the places
 * held in tally.at valid for more games.
 */
#include "history/figures/Words.h"

#include <algorithm>
#include <cmath>

#include "platform/Utf8.h"

void AddWords(WordTally& tally, const GameEntry& game) {
  for (const KeyMiss& miss : game.missed) {
    if (miss.word.empty()) continue;
    // The size before the push is the place a new word will take.
    auto [found, added] = tally.at.try_emplace(miss.word, tally.words.size());
    if (added) tally.words.push_back(MissedWord{miss.word, 0, {}});
    MissedWord& word = tally.words[found->second];
    ++word.misses;
    ++tally.misses;
    auto character = std::find_if(word.characters.begin(), word.characters.end(),
                                  [&](const MissedCharacter& c) { return c.key == miss.key; });
    if (character == word.characters.end()) word.characters.push_back(MissedCharacter{miss.key, 1});
    else ++character->misses;
  }
}

std::vector<MissedWord> RankedWords(const WordTally& tally) {
  std::vector<MissedWord> words = tally.words;
  for (MissedWord& word : words)
    std::sort(word.characters.begin(), word.characters.end(), [](const MissedCharacter& a, const MissedCharacter& b) {
      return a.misses != b.misses ? a.misses > b.misses : a.key < b.key;
    });
  // Set before the sort, which compares it. Four misses of a four-letter word give about 1.08 / 5,
  // or 0.215.
  for (MissedWord& word : words) word.bound = CountLowerBound(word.misses) / WordKeys(word.word);
  std::sort(words.begin(), words.end(), [](const MissedWord& a, const MissedWord& b) {
    if (a.bound != b.bound) return a.bound > b.bound;
    return a.misses != b.misses ? a.misses > b.misses : a.word < b.word;
  });
  return words;
}

// Byar's approximation, within a few hundredths of the exact bound from a
// count of 2 on.
double CountLowerBound(long count) {
  // Also keeps the divisions below from a zero count.
  if (count <= 0) return 0;
  const double z = 1.959963984540054;
  double n = double(count);
  // For a count of 4 the root is about 0.646, and 4 times its cube about 1.08; a count of 1 gives
  // just 0.013.
  double root = 1 - 1 / (9 * n) - z / (3 * std::sqrt(n));
  return root <= 0 ? 0 : n * root * root * root;
}

int WordKeys(const std::string& word) { return Utf8Width(word) + 1; }
