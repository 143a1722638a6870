#pragma once
// The columns of keydash.log, named once for the game that writes a line
// and the viewer that reads it.  A new history starts with a header naming
// them in this order; under a header of another order, or with other
// columns besides (a spreadsheet saved it), a line has its header's order.

#include <cstdint>
#include <string>

constexpr const char* HistoryFileName = "keydash.log";

// The columns, in the order this version writes them.  The first eleven
// every history has had; the later ones came at the end of the header (an
// older version's history lacks them until a game of this version brings
// it to the new header, and its lines say nothing of their facts).
enum HistoryColumn {
  ColumnStarted, ColumnName, ColumnHits, ColumnMisses, ColumnScore, ColumnMissRate,
  ColumnEnded, ColumnSeconds, ColumnHitsPerSecond, ColumnHitsByKey, ColumnMissed,
  ColumnMilliseconds, ColumnLaps, ColumnMissSeconds, ColumnTyped, ColumnMode,
  HistoryColumnCount
};
// The columns every history's header has had; those from here on may be
// missing from a header, and read as empty.
constexpr int FirstLaterColumn = ColumnMilliseconds;
// The name of each column in a header.
extern const char* const HistoryColumnNames[HistoryColumnCount];
// The header of a new history: the names in order, joined by commas, "\n"
// at the end.
std::string HistoryHeaderLine();

constexpr int HistorySeconds = 60;  // the minute: the seconds of hits_per_second, the speed graph's columns
constexpr int32_t HistoryMillis = 60000;  // the minute in milliseconds: the longest a game lasts
constexpr int HistoryMaxLaps = 23;  // lap marks shown: 100 to 2300, on rows 3 to 25

// How a game ended: the minute ran out (or the clock was set back), Escape,
// or the 27th miss.
enum class GameEnd : uint8_t { Time, Escape, Misses };
// The word of `ended` in its column: "time", "escape" or "misses".
const char* GameEndWord(GameEnd ended);

// The kind of minute a game was, as its column `mode` names it: an
// ordinary game (the column empty), a practice minute, the challenge of
// the day, a race's minute; Other for a word this version does not know (a
// later version's mode), which the game keeps as it was written.
enum class PlayMode : uint8_t { Ordinary, Practice, Daily, Race, Other };
// The word of a mode in its column: "", "practice", "daily" or "race" (""
// for Other, whose word is the game's own).
const char* PlayModeWord(PlayMode mode);
