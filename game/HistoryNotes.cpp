#include "game/HistoryNotes.h"

#include "game/GameLoop.h"
#include "platform/Clock.h"
#include "history/HistoryAppend.h"

namespace {

constexpr int16_t GameSeconds = 60;
bool ClockSetBack = false;  // the game ends early, as if the time were up

// The word around `position` (1-based) of the line: the run of characters
// between blanks; for a blank, the word that ends just before it.
String16 WordAt(const String160& line, int position) {
  int last = position;
  if (line.At(position) == ' ') {
    --last;
  } else {
    while (last < line.length && line.At(last + 1) != ' ') ++last;
  }
  if (last < 1) return String16();
  int first = last;
  while (first > 1 && line.At(first - 1) != ' ') --first;
  return String16(line.View().substr(size_t(first - 1), size_t(last - first + 1)));
}

}  // namespace

void NoteGameStart() {
  CurrentHistoryEntry = HistoryEntry{};
  CurrentHistoryEntry.startDate = ClockToday();
  CurrentHistoryEntry.startSecond = StartSecond;
  CurrentHistoryEntry.utcOffset = ClockUtcOffset();
  ClockSetBack = false;
}

// TimeLeft is the previous pass's, 60 in the first: second 1 of the minute.
void NoteHit(uint8_t expected) {
  int second = GameSeconds - TimeLeft;
  if (second >= 0 && second < HistorySeconds) ++CurrentHistoryEntry.hitsPerSecond[second];
  ++CurrentHistoryEntry.hitsByKey[expected];
}

void NoteMiss(uint8_t expected) {
  HistoryEntry& entry = CurrentHistoryEntry;
  if (entry.missCount >= HistoryMaxMisses) return;
  entry.misses[entry.missCount] = HistoryMiss{expected, WordAt(LineText, MarkerPos)};
  ++entry.missCount;
}

// Escape sets TimeLeft to 0 at the end of the pass; the seconds come from
// the value before.
void NoteEscape() { CurrentHistoryEntry.seconds = int16_t(GameSeconds - TimeLeft); }

// TimeLeft still holds the previous pass's seconds left.
void NoteClockSetBack() {
  CurrentHistoryEntry.seconds = int16_t(GameSeconds - TimeLeft);
  ClockSetBack = true;
}

// The 27th miss ends the game even when the minute ran out in the same pass.
void NoteGameEnd() {
  HistoryEntry& entry = CurrentHistoryEntry;
  if (EscapePressed) {
    entry.ending = GameEnd::Escape;
  } else if (MissLetters.length >= MaxMisses) {
    entry.ending = GameEnd::Misses;
    entry.seconds = int16_t(GameSeconds - (TimeLeft < 0 ? 0 : TimeLeft));
  } else {
    entry.ending = GameEnd::Time;
    if (!ClockSetBack) entry.seconds = GameSeconds;
  }
  entry.missRate = MissRate;
}
