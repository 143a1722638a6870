#pragma once
// The columns of keydash.log, the header line that names them and the line
// of one game in that form (what --csv prints).

#include <string>
#include <string_view>

#include "stats/GameEntry.h"

constexpr const char* HistoryFileName = "keydash.log";

// The columns this version reads and writes, in the order it writes them.
enum HistoryColumn {
  ColumnStarted, ColumnName, ColumnHits, ColumnMisses, ColumnScore, ColumnMissRate,
  ColumnEnded, ColumnSeconds, ColumnHitsPerSecond, ColumnHitsByKey, ColumnMissed,
  HistoryColumnCount
};
extern const char* const HistoryColumnNames[HistoryColumnCount];

// The header line, without its line end.
std::string HistoryHeader();
// The line of one game, without its line end.
std::string HistoryLine(const GameEntry& game);
// The same, appended to `out`.
void AppendHistoryLine(std::string& out, const GameEntry& game);
// The word of `ended`: "time", "escape" or "misses".
const char* GameEndWord(GameEnd ended);
// A key as the lists write it: its UTF-8 glyph, the blank as "_".
std::string KeyText(uint8_t key);
