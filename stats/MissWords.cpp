// The words of the misses, each kept once for the whole program: a history
// names a few thousand words over and over, so each miss read is one look
// in a small table.

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "stats/GameEntry.h"

namespace {

// The words by number (0 is the empty word); a deque, so that a word never
// moves while views of it are held.
std::deque<std::string>& Words() {
  static std::deque<std::string> words{std::string()};
  return words;
}

// The numbers of the words by their hash: open addressing over a power of
// two slots (0 a free one), kept at most half full.
std::vector<uint32_t>& Slots() {
  static std::vector<uint32_t> slots(1024, 0);
  return slots;
}

// Eight bytes at a time, each eight mixed in by a multiplication: a word is
// one or two of them.
uint64_t WordHash(std::string_view text) {
  constexpr uint64_t Mix = 0xff51afd7ed558ccdu;
  uint64_t hash = uint64_t(text.size()) * 0x9e3779b97f4a7c15u;
  size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    uint64_t eight;
    std::memcpy(&eight, text.data() + at, 8);
    hash = (hash ^ eight) * Mix;
    hash ^= hash >> 32;
  }
  if (at < text.size()) {
    uint64_t rest = 0;
    for (; at < text.size(); ++at) rest = rest << 8 | uint8_t(text[at]);
    hash = (hash ^ rest) * Mix;
    hash ^= hash >> 32;
  }
  return hash;
}

// The slot of `text`: the one holding it, or the free one where it goes.
size_t SlotOf(const std::vector<uint32_t>& slots, std::string_view text) {
  size_t mask = slots.size() - 1;
  for (size_t at = size_t(WordHash(text)) & mask;; at = (at + 1) & mask)
    if (slots[at] == 0 || Words()[slots[at]] == text) return at;
}

// Twice the slots, every word placed again: so few words that it is rare.
void GrowSlots() {
  std::vector<uint32_t> slots(Slots().size() * 2, 0);
  for (uint32_t id = 1; id < Words().size(); ++id) slots[SlotOf(slots, Words()[id])] = id;
  Slots().swap(slots);
}

}  // namespace

MissWord::MissWord(std::string_view text) {
  if (text.empty()) return;
  size_t slot = SlotOf(Slots(), text);
  if (Slots()[slot] != 0) {
    id = Slots()[slot];
    return;
  }
  id = uint32_t(Words().size());
  Words().emplace_back(text);
  Slots()[slot] = id;
  if (Words().size() * 2 > Slots().size()) GrowSlots();
}

MissWord::operator std::string_view() const { return Words()[id]; }
