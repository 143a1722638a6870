#pragma once
// The game's line of keydash.log, beside the member file: appended after
// every game whose result was recorded, while the member file's lock is
// held, so that games in two terminals never interleave or lose a line.
// The game loop notes what the line needs in CurrentHistoryEntry
// (game/HistoryNotes.h); the end of the game appends it.  A history that
// cannot be written never stops a game and changes no exit code: the game
// goes unrecorded there, and the program says so on standard error once
// the terminal has been handed back.
//
// A new history starts with its header (history/Columns.h); under an
// existing one's header the line has that header's columns in its order
// (one the game does not know stays empty).  A history that cannot be
// written (platform/FileAppend.h), or whose header lacks a column of the
// line, is counted in GamesNotKept and left for the notice at the exit.

#include <cstdint>
#include <string>

#include "history/Columns.h"
#include "history/GameEntry.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ShortString.h"
#include "records/Real48.h"

constexpr int HistoryMaxMisses = 27;  // a game ends at its 27th miss

struct HistoryMiss {
  uint8_t expected = 0;  // the character that should have been typed
  String16 word;         // the word it is in; for a blank, the word before it
  int8_t second = 0;     // the second of the minute it came in, 1..60
  uint8_t typed = 0;     // the key typed instead
};

// What the game notes while it runs, in fixed room (no key of the game
// allocates), apart from the name and the counts that the end of the game
// gives.
struct HistoryEntry {
  ClockDate startDate{};     // local date play began
  int32_t startSecond = 0;   // local second of the day play began (StartSecond)
  int32_t utcOffset = 0;     // the time zone's offset then, seconds east of UTC
  GameEnd ending = GameEnd::Time;
  int16_t seconds = 0;       // whole seconds played, 0..60
  Real48 missRate;           // in percent, as the end of the game shows it
  int16_t hitsPerSecond[HistorySeconds] = {};  // hits of seconds 1..60 of the minute
  int16_t hitsByKey[256] = {};                 // hits by expected character code
  HistoryMiss misses[HistoryMaxMisses];        // every miss, in order
  int16_t missCount = 0;
  int32_t milliseconds = 0;                    // the game's length, 0..60000
  int32_t laps[HistoryMaxLaps] = {};           // the time each lap mark shows, in hundredths: 100, 200, ...
  int16_t lapCount = 0;                        // the marks shown
  PlayMode mode = PlayMode::Ordinary;
};

extern HistoryEntry CurrentHistoryEntry;  // the game now played; the game loop fills it
extern int16_t GamesNotKept;              // games of this run the history lacks

// The game of an entry with the player's name (code page 437, as the member
// file keeps it) and the recorded counts, as its line will hold it.
GameEntry GameOfEntry(const HistoryEntry& entry, const String8& name, int16_t hits, int16_t misses, int16_t score);

// With the member file still open and locked, its record written
// (RecordGameResult): flushes the record (a failure is the member file's
// run-time error), then appends CurrentHistoryEntry for CurrentMember.
void AppendGameToHistory(CheckedFile& memberFile, int16_t hits, int16_t misses, int16_t score);
