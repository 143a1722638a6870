#pragma once
// The columns of keydash.log as this program reads them, and the line of a
// game read, written back in the form the game writes (what --csv prints).
// The file's name and its header line are the game's (records/History.h).

#include <string>
#include <string_view>

#include "records/History.h"
#include "stats/GameEntry.h"

// The columns this version reads and writes, in the order it writes them.
enum HistoryColumn {
  ColumnStarted, ColumnName, ColumnHits, ColumnMisses, ColumnScore, ColumnMissRate,
  ColumnEnded, ColumnSeconds, ColumnHitsPerSecond, ColumnHitsByKey, ColumnMissed,
  HistoryColumnCount
};
extern const char* const HistoryColumnNames[HistoryColumnCount];

// The line of a game read, without its line end.
std::string GameEntryLine(const GameEntry& game);
// The same, appended to `out`.
void AppendGameEntryLine(std::string& out, const GameEntry& game);
// The word of `ended`: "time", "escape" or "misses".
const char* GameEndWord(GameEnd ended);
// A key as the lists write it: its UTF-8 glyph, the blank as "_".
std::string KeyText(uint8_t key);
