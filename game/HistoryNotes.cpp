#include "game/HistoryNotes.h"

#include <algorithm>

#include "game/GameLoop.h"
#include "game/PlayMode.h"
#include "history/HistoryAppend.h"
#include "platform/Clock.h"
#include "timesound/Clocks.h"

namespace {

constexpr int16_t GameSeconds = 60;
constexpr int64_t MicrosPerSecond = 1000000;
bool ClockSetBack = false;    // the game ends early, as if the time were up
int64_t ClockStartMicros = 0;  // ClockMonotonicMicros at the change of the second the minute started on
int64_t PlayEndMicros = 0;     // ClockMonotonicMicros when the game's last pass was over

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

// The monotonic reading at the change of the second StartSecond names:
// now, less the part of the second gone by and the whole seconds since it
// (a race's start a racer came to late).  The readings are taken again if
// the second changed among them.
int64_t MinuteStartMicros() {
  for (;;) {
    int32_t second = SecondsOfDay();
    int64_t toNext = ClockMicrosToNextSecond();
    int64_t now = ClockMonotonicMicros();
    if (SecondsOfDay() != second) continue;
    int64_t gone = MicrosPerSecond - std::clamp<int64_t>(toNext, 1, MicrosPerSecond);
    int64_t late = std::clamp<int64_t>(second - StartSecond, 0, GameSeconds);
    return now - gone - late * MicrosPerSecond;
  }
}

// The game's length in milliseconds: the minute itself when it ran out,
// since the time of day counts it from one change of the second to the
// 60th after it (the loop sees that change a moment late, by no more than
// its wake-up); else from the start of the minute to the last pass, at
// most the minute.
int32_t PlayedMillis(const HistoryEntry& entry) {
  if (entry.ending == GameEnd::Time && !ClockSetBack) return HistoryMillis;
  int64_t millis = (PlayEndMicros - ClockStartMicros + 500) / 1000;
  return int32_t(std::clamp<int64_t>(millis, 0, HistoryMillis));
}

}  // namespace

void NoteGameStart() {
  CurrentHistoryEntry = HistoryEntry{};
  CurrentHistoryEntry.startDate = ClockToday();
  CurrentHistoryEntry.startSecond = StartSecond;
  CurrentHistoryEntry.utcOffset = ClockUtcOffset();
  CurrentHistoryEntry.mode = GameMode;
  ClockSetBack = false;
  ClockStartMicros = MinuteStartMicros();
  PlayEndMicros = ClockStartMicros;
}

// TimeLeft is the previous pass's, 60 in the first: second 1 of the minute.
void NoteHit(uint8_t expected) {
  int second = GameSeconds - TimeLeft;
  if (second >= 0 && second < HistorySeconds) ++CurrentHistoryEntry.hitsPerSecond[second];
  ++CurrentHistoryEntry.hitsByKey[expected];
}

// The second as NoteHit counts it, from 1.
void NoteMiss(uint8_t expected, uint8_t typed) {
  HistoryEntry& entry = CurrentHistoryEntry;
  if (entry.missCount >= HistoryMaxMisses) return;
  int second = std::clamp(GameSeconds - TimeLeft + 1, 1, HistorySeconds);
  entry.misses[entry.missCount] = HistoryMiss{expected, WordAt(LineText, MarkerPos), int8_t(second), typed};
  ++entry.missCount;
}

// The shown text's digits are the hundredths.
void NoteLap(int hundreds, std::string_view shown) {
  HistoryEntry& entry = CurrentHistoryEntry;
  if (hundreds < 1 || hundreds > HistoryMaxLaps) return;
  int32_t hundredths = 0;
  for (char c : shown)
    if (c >= '0' && c <= '9') hundredths = hundredths * 10 + (c - '0');
  entry.laps[hundreds - 1] = hundredths;
  if (entry.lapCount < hundreds) entry.lapCount = int16_t(hundreds);
}

// Escape sets TimeLeft to 0 at the end of the pass; the seconds come from
// the value before.
void NoteEscape() { CurrentHistoryEntry.seconds = int16_t(GameSeconds - TimeLeft); }

// TimeLeft still holds the previous pass's seconds left.
void NoteClockSetBack() {
  CurrentHistoryEntry.seconds = int16_t(GameSeconds - TimeLeft);
  ClockSetBack = true;
}

void NotePlayEnd() { PlayEndMicros = ClockMonotonicMicros(); }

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
  entry.milliseconds = PlayedMillis(entry);
  entry.missRate = MissRate;
}
