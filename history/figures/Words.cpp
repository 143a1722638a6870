#include "stats/MissedWords.h"

#include <algorithm>
#include <array>
#include <map>

std::vector<MissedWord> MissedWordsOf(const GameRun& games, size_t most, long& totalMisses, long& differentWords) {
  std::map<std::string_view, std::array<int, 256>> counts;
  totalMisses = 0;
  for (const GameEntry* game : games)
    for (const KeyMiss& miss : game->missed) {
      if (miss.word.empty()) continue;
      auto [at, added] = counts.try_emplace(miss.word);
      if (added) at->second.fill(0);
      ++at->second[miss.key];
      ++totalMisses;
    }
  differentWords = long(counts.size());
  std::vector<MissedWord> words;
  for (const auto& [word, keys] : counts) {
    MissedWord line;
    line.word = std::string(word);
    for (int key = 0; key < 256; ++key)
      if (keys[size_t(key)] > 0) {
        line.characters.push_back(MissedCharacter{uint8_t(key), keys[size_t(key)]});
        line.misses += keys[size_t(key)];
      }
    std::stable_sort(line.characters.begin(), line.characters.end(),
                     [](const MissedCharacter& a, const MissedCharacter& b) { return a.misses > b.misses; });
    words.push_back(std::move(line));
  }
  std::stable_sort(words.begin(), words.end(), [](const MissedWord& a, const MissedWord& b) { return a.misses > b.misses; });
  if (words.size() > most) words.resize(most);
  return words;
}
