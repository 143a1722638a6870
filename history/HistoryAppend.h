#pragma once
// The history of games: keydash.log in the current directory, beside the
// member file.  A CSV file (RFC 4180, UTF-8, "\n" line ends) for the
// player's own tools: a header line naming the columns, then one line per
// game whose result was recorded, appended while the member file's lock is
// held, so that games in two terminals never interleave or lose a line.
// The game loop notes what the line needs in CurrentHistoryEntry; the
// member file's RecordGameResult appends it.  A history that cannot be
// written never stops a game and changes no exit code: the game goes
// unrecorded there, and the program says so on standard error once the
// terminal has been handed back.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/ShortString.h"
#include "records/Real48.h"

constexpr const char* HistoryFileName = "keydash.log";
constexpr std::string_view HistoryHeader =
    "started,name,hits,misses,score,miss_rate,ended,seconds,hits_per_second,hits_by_key,missed\n";
// The same names one by one, for a history whose header has them in
// another order, or other columns besides (a spreadsheet saved it).
constexpr int HistoryFieldCount = 11;
constexpr const char* HistoryFieldNames[HistoryFieldCount] = {
    "started", "name", "hits", "misses", "score", "miss_rate", "ended", "seconds", "hits_per_second",
    "hits_by_key", "missed"};
constexpr int HistorySeconds = 60;    // the minute, as the speed graph's columns
constexpr int HistoryMaxMisses = 27;  // a game ends at its 27th miss

// How a game ended: the minute ran out (or the clock went back), Escape, or
// the 27th miss.
enum class GameEnding : uint8_t { Time, Escape, Misses };

struct HistoryMiss {
  uint8_t expected = 0;  // the character that should have been typed
  String16 word;         // the word it is in; for a blank, the word before it
};

// One game as the history keeps it, apart from the name and the counts that
// RecordGameResult is given.
struct HistoryEntry {
  ClockDate startDate{};     // local date play began
  int32_t startSecond = 0;   // local second of the day play began (StartSecond)
  int32_t utcOffset = 0;     // the time zone's offset then, seconds east of UTC
  GameEnding ending = GameEnding::Time;
  int16_t seconds = 0;       // whole seconds played, 0..60
  Real48 missRate;           // in percent, as the end of the game shows it
  int16_t hitsPerSecond[HistorySeconds] = {};  // hits of seconds 1..60 of the minute
  int16_t hitsByKey[256] = {};                 // hits by expected character code
  HistoryMiss misses[HistoryMaxMisses];        // every miss, in order
  int16_t missCount = 0;
};

extern HistoryEntry CurrentHistoryEntry;  // the game now played; the game loop fills it
extern int16_t GamesNotKept;              // games of this run the history lacks

// The line of a game, "\n" included: the entry with the player's name (cut
// of its padding, converted from code page 437) and the recorded counts.
std::string HistoryLine(const HistoryEntry& entry, const String8& name, int16_t hits, int16_t misses,
                        int16_t score);

// Called by RecordGameResult with the member file still open and locked,
// once the record is written: flushes the record to the disk (a failure
// there is the member file's run-time error, before the history is
// touched), then appends CurrentHistoryEntry for CurrentMember.  A new
// history starts with HistoryHeader; under an existing one's header the
// line has that header's columns in its order (one the game does not know
// stays empty).  A history that cannot be written (platform/FileAppend.h),
// or whose header lacks a column of the line, is counted in GamesNotKept
// and left for the notice at the exit.
void AppendGameToHistory(CheckedFile& memberFile, int16_t hits, int16_t misses, int16_t score);
