#include "history/figures/Words.h"

#include <algorithm>

void AddWords(WordTally& tally, const GameEntry& game) {
  for (const KeyMiss& miss : game.missed) {
    if (miss.word.empty()) continue;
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
  std::sort(words.begin(), words.end(), [](const MissedWord& a, const MissedWord& b) {
    return a.misses != b.misses ? a.misses > b.misses : a.word < b.word;
  });
  return words;
}
