#pragma once
// Reading keydash.log: every line that holds a whole game becomes a
// GameEntry; every other line is skipped and counted, never fatal.
//
// The columns are found by the names in the header line (the first line, or
// any later line with a field "started", as where two histories were put
// together); a text without a header is read in this version's column
// order.  Columns past the ones read are ignored.  A line is skipped when a
// field is missing or does not read (see ReadGameFields), when its last
// line end is missing (a line cut short), or when a quote is left open.
// Empty lines are no games and are passed over without counting.

#include <string>
#include <string_view>
#include <vector>

#include "stats/GameEntry.h"

struct History {
  std::vector<GameEntry> games;  // in the order they started (file order among equal starts)
  long skippedLines = 0;         // lines that held no readable game
};

// Reads the whole text of a history.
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
// when it is not one.
bool ReadStartInstant(std::string_view text, int64_t& instant);
