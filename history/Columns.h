#pragma once
// The columns of keydash.log, named once for the game that writes a line
// and the viewer that reads it.  A new history starts with a header naming
// them in this order; under a header of another order, or with other
// columns besides (a spreadsheet saved it), a line has its header's order.

#include <string>

constexpr const char* HistoryFileName = "keydash.log";

// The columns, in the order this version writes them.
enum HistoryColumn {
  ColumnStarted, ColumnName, ColumnHits, ColumnMisses, ColumnScore, ColumnMissRate,
  ColumnEnded, ColumnSeconds, ColumnHitsPerSecond, ColumnHitsByKey, ColumnMissed,
  HistoryColumnCount
};
// The name of each column in a header.
extern const char* const HistoryColumnNames[HistoryColumnCount];
// The header of a new history: the names in order, joined by commas, "\n"
// at the end.
std::string HistoryHeaderLine();

constexpr int HistorySeconds = 60;  // the minute: the seconds of hits_per_second, the speed graph's columns

// How a game ended: the minute ran out (or the clock was set back), Escape,
// or the 27th miss.
enum class GameEnd : uint8_t { Time, Escape, Misses };
// The word of `ended` in its column: "time", "escape" or "misses".
const char* GameEndWord(GameEnd ended);
