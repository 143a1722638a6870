/*
 * Draws each word of a practice minute in two steps: a kind by the plan's shares, then a word of
 * that kind. BeginPracticeWords copies the plan and sets the flag RandomWord tests before calling
 * PracticeWord; EndPracticeWords clears the flag alone.
 */
#include "game/PracticeWords.h"

#include <algorithm>
#include <random>

#include "game/RandomWord.h"
#include "records/WordTable.h"

PracticePlan CurrentPractice;
bool PracticeWordsOn = false;

namespace {

// A place below `total`, found among the reaches: the one draw of a word.
size_t DrawFrom(const double* reach, size_t count, double total) {
  double at = std::uniform_real_distribution<double>(0, total)(WordRandom);
  // The first reach above the draw wins, so an entry adding nothing is passed over: with reaches
  // 2, 2, 5 a draw of 2 gives index 2.
  size_t found = size_t(std::upper_bound(reach, reach + count, at) - reach);
  return std::min(found, count - 1);
}

int Draw(const WeightedWords& words) {
  return words.entries[DrawFrom(words.reach.data(), words.reach.size(), words.total)];
}

}  // namespace

void BeginPracticeWords(const PracticePlan& plan) {
  CurrentPractice = plan;
  PracticeWordsOn = true;
}

void EndPracticeWords() { PracticeWordsOn = false; }

String16 PracticeWord() {
  const PracticePlan& plan = CurrentPractice;
  double reach[PracticeShares];
  double total = 0;
  for (int kind = 0; kind < PracticeShares; ++kind) reach[kind] = total += plan.shares[kind];
  switch (DrawFrom(reach, PracticeShares, total)) {
    case FocusShare: return String16(WordTable[Draw(plan.focusWords)]);
    case NextShare: {
      // A list is picked evenly before its words are weighed, so a long list comes no oftener than
      // a short one.
      std::uniform_int_distribution<size_t> key(0, plan.nextWords.size() - 1);
      return String16(WordTable[Draw(plan.nextWords[key(WordRandom)])]);
    }
    case MissedShare: return String16(WordTable[Draw(plan.missedWords)]);
    default: {
      std::uniform_int_distribution<int> entry(0, WordTableSize - 1);
      return String16(WordTable[entry(WordRandom)]);
    }
  }
}
