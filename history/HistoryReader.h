#pragma once
// Reading keydash.log a line at a time: a line that holds a whole game
// gives a GameEntry; any other line is skipped and counted, never fatal.
//
// The columns are found by the names in the header line (the first line, or
// any later line with a field "started", as where two histories were put
// together; one that lacks a column every history has had makes the lines
// under it damaged, and is itself one); a text without a header is read in
// this version's column order.  Columns past the ones read are ignored.
// The later columns (history/Columns.h) may be missing from a header or
// from the end of a line: an older version's line, read with `timed` false
// and as an ordinary game.
// A line is damaged, skipped and counted, when a field is missing or does
// not read (a date and time that is not ISO 8601 with seconds, a name with
// a character code page 437 lacks, counts that are not whole numbers in
// range, a score that is not hits - misses, an unknown end, not exactly 60
// hits per second, a list item that is not "c=n" or "c:word", a number of
// misses in the list other than misses; milliseconds that are not 0 to
// 60000, laps, miss seconds or typed keys without them, lap times that are
// not "s.hh" or fewer or more than the hundreds the score and the hits
// allow, a number of miss seconds or typed keys other than misses, a
// second outside 1 to 60, a typed key that is not one glyph or "U+" and
// the four digits of a control code or the underscore, a mode that is not
// a word of small letters; a word this version does not know is a later
// version's mode, read as PlayMode::Other), when its last line end is missing
// (a line cut short), when a quote is left open, or when it is longer than
// MaxHistoryLineBytes.  Empty lines are no games and are passed over
// without counting.
//
// Every field of every line is read and checked whatever a view keeps of
// it (GameParts), so that a line one view skips as damaged every view
// skips, and counts, alike.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "history/Columns.h"
#include "history/GameEntry.h"
#include "history/PlayerNames.h"

// What a reading keeps of each game it reads.
enum class GameParts : uint8_t {
  Counts,         // the start, name, counts, end, seconds, hits a second, milliseconds and mode, not the lists
                  // of keys, misses and laps
  Whole,          // everything
  WholeOfChosen,  // everything of the chosen player's games (HistoryScan::chosen), the counts of the others'
};

// The longest line read: far past any line the game writes (a few
// kilobytes); a longer one is damaged and skipped without being held.
constexpr size_t MaxHistoryLineBytes = size_t(1) << 20;

// The reading of one history, a piece at a time, as a file is read in
// chunks: only the line under way is held.
struct HistoryScan {
  HistoryScan();
  int columns[HistoryColumnCount];  // field index of each column, from the last header
  GameParts parts = GameParts::Whole;
  NameArgument chosen;              // whose games WholeOfChosen keeps whole
  bool keepsLines = false;          // a game keeps its line when it is the line it is written as
  long skippedLines = 0;            // lines that held no readable game
  std::string line;                 // the line so far, when it spans pieces
  bool lineGiven = false;           // `line` is the whole line NextHistoryLine gave last
  bool overlong = false;            // the line under way passed MaxHistoryLineBytes
  bool firstLine = true;            // a byte order mark may stand before it
  std::vector<std::string_view> fields;
  std::string scratch;
};

// What a line of a history is.
enum class LineKind : uint8_t { Empty, Header, Damaged, Game };

// The next whole line of `bytes` (the next piece of the text) without its
// line end, `bytes` moved past it; false once the piece is used up, the
// part of a line it ends in held in the scan until the rest comes.
bool NextHistoryLine(HistoryScan& scan, std::string_view& bytes, std::string_view& line);
// The text has ended: a line without its line end is counted as skipped.
void EndHistoryScan(HistoryScan& scan);

// Reads one whole line: a header sets the columns, a game fills `game` (the
// lists as the scan's parts keep them; the caller sets its sequence), a
// damaged line counts in skippedLines.
LineKind ReadHistoryLine(HistoryScan& scan, std::string_view line, GameEntry& game);
// The same, reading no more than when a game started, to put the games in
// order first: Game may still prove damaged; Damaged is skipped whatever
// it holds.  Only a line that holds "started" (HoldsHeaderName) may be a header.
LineKind ReadHistoryLineStart(HistoryScan& scan, std::string_view line, bool holdsHeaderName, int64_t& startInstant);
bool HoldsHeaderName(std::string_view line);
// Whether a line is a header as the reading takes it: one of its fields is
// "started" (a game's line that merely holds the word is none).
bool IsHeaderLine(std::string_view line);

// Seconds since 1970 UTC of "2026-12-22T09:47:21+01:00" ("Z" or no offset:
// UTC); false for any other text or a day the calendar lacks (2027-02-29).
// The one check of a date: --since uses it too.
bool ReadStartInstant(std::string_view text, int64_t& instant);

// A whole text read at once, for the tests: its games in the order they
// started (StartedBefore; the sequence is the file order; read whole, they
// keep their lines), and the count of the lines skipped.
struct History {
  std::vector<GameEntry> games;
  long skippedLines = 0;
};
History ReadHistoryText(std::string_view text, GameParts parts = GameParts::Whole, const NameArgument& chosen = {});
