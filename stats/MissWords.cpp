// The words of the misses, each kept once for the whole program: a history
// names a few thousand words over and over.

#include <deque>
#include <string>
#include <unordered_map>

#include "stats/GameEntry.h"

namespace {

// The words by number (0 is the empty word); a deque, so that a word never
// moves and the keys of the index below stay valid.
std::deque<std::string>& Words() {
  static std::deque<std::string> words{std::string()};
  return words;
}

std::unordered_map<std::string_view, uint32_t>& WordNumbers() {
  static std::unordered_map<std::string_view, uint32_t> numbers;
  return numbers;
}

}  // namespace

MissWord::MissWord(std::string_view text) {
  if (text.empty()) return;
  auto found = WordNumbers().find(text);
  if (found != WordNumbers().end()) {
    id = found->second;
    return;
  }
  id = uint32_t(Words().size());
  Words().emplace_back(text);
  WordNumbers().emplace(Words().back(), id);
}

MissWord::operator std::string_view() const { return Words()[id]; }
