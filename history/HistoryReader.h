#pragma once
// Reading keydash.log: every line that holds a whole game becomes a
// GameEntry; every other line is skipped and counted, never fatal.
//
// The columns are found by the names in the header line (the first line, or
// any later line with a field "started", as where two histories were put
// together); a text without a header is read in this version's column
// order.  Columns past the ones read are ignored.  A line is skipped when a
// field is missing or does not read (see ReadGameFields), when its last
// line end is missing (a line cut short), when a quote is left open, or
// when it is longer than MaxHistoryLineBytes.  Empty lines are no games and
// are passed over without counting.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "stats/GameEntry.h"
#include "stats/HistoryFormat.h"

struct History {
  std::vector<GameEntry> games;  // in the order they started (file order among equal starts)
  long skippedLines = 0;         // lines that held no readable game
};

// The longest line read: far past any line the game writes (a few
// kilobytes); a longer one is damaged and skipped without being held.
constexpr size_t MaxHistoryLineBytes = size_t(1) << 20;

// A history read in pieces of any size, as a file is read in chunks: only
// the line under way is held.
struct HistoryScan {
  HistoryScan();
  int columns[HistoryColumnCount];  // field index of each column, from the last header
  std::string line;                 // the line so far, when it spans pieces
  bool overlong = false;            // the line under way passed MaxHistoryLineBytes
  bool firstLine = true;            // a byte order mark may stand before it
  std::vector<std::string_view> fields;
  std::string scratch;
};
// Reads the lines of `bytes`, the next piece of the text, into `history`
// (games appended in file order, damaged lines counted).
void ScanHistoryBytes(HistoryScan& scan, History& history, std::string_view bytes);
// The text has ended: a line without its line end is counted as skipped.
void EndHistoryScan(HistoryScan& scan, History& history);
// Puts the games in the order they started, in place; among equal starts
// the lower `rank` first, then the present order.  `rank` holds one number
// per game and is put in the same order.
void OrderGames(std::vector<GameEntry>& games, std::vector<uint32_t>& rank);
// The same, all ranks equal.
void OrderGames(std::vector<GameEntry>& games);

// Reads the whole text of a history, in order.
History ReadHistoryText(std::string_view text);

// Reads one game from the fields of a line, `columns[c]` being the field
// index of column c, into a `game` fresh from GameEntry().  False when a field does not read: a date and time
// that is not ISO 8601 with seconds, a name with a character code page 437
// lacks, counts that are not whole numbers in range, a score that is not
// hits - misses, an unknown end, not exactly 60 hits per second, a list
// item that is not "c=n" or "c:word", or a number of misses in the list
// other than misses.
bool ReadGameFields(const std::vector<std::string_view>& fields, const int* columns, GameEntry& game);

// Seconds since 1970 UTC of an ISO 8601 local date and time with its UTC
// offset ("2026-12-22T09:47:21+01:00", "Z" or no offset for UTC); false
// when it is not one, also for a day the calendar does not have
// (2026-02-30, 2027-02-29).  The one check of a date: --since uses it too.
bool ReadStartInstant(std::string_view text, int64_t& instant);
