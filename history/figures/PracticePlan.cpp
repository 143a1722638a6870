/*
 * Turns a player's key and word rankings into weighted word lists with a share for each kind, and
 * computes from them how likely a table entry is to be drawn. PracticePlanOf chooses the keys
 * first, then builds the lists, then sets the shares, since an empty list gives its share up.
 * PracticeWordChance adds up an entry's chances over the kinds, and MostDrawnPracticeWords
 * compares that sum with a uniform draw.
 */
#include "history/figures/PracticePlan.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include "records/WordTable.h"

namespace {

// The key is cast to char because codes above 127 would not equal a signed char of the word.
int CountOf(std::string_view word, uint8_t key) { return int(std::count(word.begin(), word.end(), char(key))); }

// Keeps the three lists in step, one element an entry; weights 2 and 3 give reach 2 and 5, and
// total 5.
void AddWord(WeightedWords& words, int entry, double weight) {
  words.entries.push_back(entry);
  words.weights.push_back(weight);
  words.total += weight;
  words.reach.push_back(words.total);
}

// The words holding `key`: a word is as likely as the key is thick in it,
// so that the common keys gain as much as the table allows.
WeightedWords WordsHolding(uint8_t key) {
  WeightedWords words;
  for (int entry = 0; entry < WordTableSize; ++entry) {
    std::string_view word = WordTable[entry];
    int count = CountOf(word, key);
    // A key found twice in a five-letter word weighs 8 / 6, about 1.33; once in a three-letter
    // word, 1 / 4.
    if (count > 0) AddWord(words, entry, double(count) * count * count / double(word.size() + 1));
  }
  return words;
}

// The table's words among the words missed most, weighted by their misses.
WeightedWords MissedTableWords(const std::vector<MissedWord>& missed) {
  // Built on the first call and kept; for a word that is in the table twice, emplace keeps the
  // first entry.
  static const std::unordered_map<std::string_view, int> entryOf = [] {
    std::unordered_map<std::string_view, int> entries;
    for (int entry = 0; entry < WordTableSize; ++entry) entries.emplace(WordTable[entry], entry);
    return entries;
  }();
  WeightedWords words;
  for (const MissedWord& word : missed) {
    // The limit counts words found in the table, so missed words outside it use up no place.
    if (int(words.entries.size()) == PracticeMissedWords) break;
    auto found = entryOf.find(word.word);
    if (found != entryOf.end()) AddWord(words, found->second, double(word.misses));
  }
  return words;
}

// The chance within one list; an empty list gives 0 without dividing by its zero total.
double ChanceIn(const WeightedWords& words, int entry) {
  double chance = 0;
  for (size_t at = 0; at < words.entries.size(); ++at)
    if (words.entries[at] == entry) chance += words.weights[at] / words.total;
  return chance;
}

}  // namespace

bool TableHolds(uint8_t key) {
  static const std::vector<bool> held = [] {
    std::vector<bool> keys(256, false);
    for (int entry = 0; entry < WordTableSize; ++entry)
      for (char c : std::string_view(WordTable[entry])) keys[uint8_t(c)] = true;
    return keys;
  }();
  return held[key];
}

PracticePlan PracticePlanOf(const PlayerFigures& figures) {
  PracticePlan plan;
  for (const KeyTally& tally : figures.keys) plan.historyKeys += tally.expected;
  // Set before the early returns, so a plan without a focus is still complete: ordinary words
  // alone.
  plan.shares[OrdinaryShare] = 1;
  if (plan.historyKeys < PracticeLeastKeys) return plan;
  for (const RankedKey& ranked : figures.weakKeys) {
    // weakKeys runs weakest first, so the first key that passes becomes the focus and the
    // following ones the next keys. Passing also means that WordsHolding finds at least one word
    // for it.
    if (!TableHolds(ranked.key)) continue;
    if (plan.focus == 0) {
      plan.focus = ranked.key;
      plan.focusTally = ranked.tally;
    } else if (int(plan.nextKeys.size()) < PracticeNextKeys) {
      plan.nextKeys.push_back(ranked.key);
    }
  }
  if (plan.focus == 0) return plan;
  plan.focusWords = WordsHolding(plan.focus);
  for (uint8_t key : plan.nextKeys) plan.nextWords.push_back(WordsHolding(key));
  plan.missedWords = MissedTableWords(figures.words);
  plan.shares[FocusShare] = FocusWordPercent / 100.0;
  plan.shares[NextShare] = plan.nextKeys.empty() ? 0 : NextKeyWordPercent / 100.0;
  plan.shares[MissedShare] = plan.missedWords.entries.empty() ? 0 : MissedWordPercent / 100.0;
  // The remainder keeps the sum at 1: 0.15 with every kind present, 0.25 when no missed word is in
  // the table.
  plan.shares[OrdinaryShare] = 1 - plan.shares[FocusShare] - plan.shares[NextShare] - plan.shares[MissedShare];
  return plan;
}

double PracticeWordChance(const PracticePlan& plan, int entry) {
  double chance = plan.shares[OrdinaryShare] / WordTableSize;
  if (plan.focus == 0) return chance;
  chance += plan.shares[FocusShare] * ChanceIn(plan.focusWords, entry);
  // The next keys split their share evenly: two get 0.075 each, a lone one the whole 0.15.
  for (const WeightedWords& words : plan.nextWords)
    chance += plan.shares[NextShare] / double(plan.nextWords.size()) * ChanceIn(words, entry);
  if (!plan.missedWords.entries.empty()) chance += plan.shares[MissedShare] * ChanceIn(plan.missedWords, entry);
  return chance;
}

std::vector<int> MostDrawnPracticeWords(const PracticePlan& plan) {
  std::vector<double> chances(WordTableSize);
  std::vector<int> entries;
  double ordinary = 1.0 / WordTableSize;
  for (int entry = 0; entry < WordTableSize; ++entry) {
    chances[size_t(entry)] = PracticeWordChance(plan, entry);
    // The small margin keeps rounding from listing entries that are just as likely as in a uniform
    // draw; a plan without a focus therefore lists nothing.
    if (chances[size_t(entry)] > ordinary * (1 + 1e-9)) entries.push_back(entry);
  }
  // Stable, so equally likely entries stay in table order.
  std::stable_sort(entries.begin(), entries.end(),
                   [&](int a, int b) { return chances[size_t(a)] > chances[size_t(b)]; });
  return entries;
}
