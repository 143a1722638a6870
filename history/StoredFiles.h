#pragma once
// The game's files keydash-stats reads: one history or several, merged into
// one, and the member file beside the first.  Each history is opened and
// its length taken under the lock of the member file of its folder, which
// the game holds while it appends a whole line; then the lock is given
// back, and the history is read up to that length in pieces, holding one
// line at a time, as often as a view asks.  So every line read is whole, a
// game waiting to record its result never waits for the reading, whatever
// the history's size, and a second reading reads the same lines as the
// first (the histories stay open).  Nothing is ever written.

#include <cstdint>
#include <string>
#include <vector>

#include "history/HistoryReader.h"
#include "platform/Files.h"
#include "records/MemberRecord.h"

// One history, open, with the length taken under the lock.
struct StoredLog {
  CheckedFile file;
  int64_t length = 0;
  std::string shown;  // its name as given on the command line, for a message
};

struct StoredFiles {
  std::vector<StoredLog> logs;        // the histories there, in the order named
  bool historyFound = false;          // at least one of the histories exists
  std::vector<MemberRecord> members;  // keydash.mem beside the first history: the last record
                                      // of each name (as the game finds it), in the file's order
};

// Opens the histories `logs`, as named on the command line (a relative
// name from the current folder, as every file argument; none: keydash.log
// in `directory`, the folder of the game's files), and reads the member
// file in the folder of the first.  False with `problem` ("cannot read
// NAME: reason") when a history exists but cannot be read, or one named is
// missing.  A missing keydash.log is no problem (historyFound tells); a
// missing or unreadable member file leaves `members` empty.  When a copy
// into the member file is under way (platform/FileReplaceByCopy.h: a run
// killed in the middle of an import), the records are read from its marked
// new file, as the copy will leave them.  A failure of the member file's
// lock ends the program with the game's run-time error, as it would end
// the game.
bool OpenStoredFiles(const std::string& directory, const std::vector<std::string>& logs, StoredFiles& files,
                     std::string& problem);
// The histories closed.
void CloseStoredFiles(StoredFiles& files);
// The player's record in the member file: the last of that name, as the
// game finds it; null for none.
const MemberRecord* MemberOf(const StoredFiles& files, const String8& name);

// Reads the histories a piece at a time.  A game found in two of them (the
// same started, name and score) counts once, in the earlier one.  The
// games come in the order they started (StartedBefore) when `ordered` is
// asked for, and whenever there are several histories; that takes a first
// look at the starts of every history.  Otherwise (one history) they come
// in the file's order, and their sequence says it.  Games read whole keep
// their lines (GameEntry::writtenLine).
struct HistoryReading;
void StartReading(HistoryReading& reading, StoredFiles& files, GameParts parts, const NameArgument& chosen,
                  bool ordered);
// The next game, true; false at the end of the histories, or when one
// cannot be read (`problem` then says so, as OpenStoredFiles does).
bool NextGame(HistoryReading& reading, GameEntry& game);

// One history's lines from its start, a piece at a time.
struct LogLines {
  StoredLog* log = nullptr;
  int64_t at = 0;                // the file offset of the next piece
  std::vector<char> piece;
  std::string_view rest;         // the piece not yet cut into lines
  HistoryScan scan;
  bool ended = false;
  const char* headerName = nullptr;  // where the piece holds "started" next, at or past the line under way
};

// A line of a history found by a first look, in the order it is to be read.
struct IndexedLine {
  int64_t startInstant = 0;
  int64_t offset = 0;   // where the line starts in its history
  uint32_t length = 0;  // its bytes, the line end not counted
  uint16_t log = 0;     // which history
  uint16_t header = 0;  // the columns in force there (HistoryReading::headers)
};

struct HistoryReading {
  StoredFiles* files = nullptr;
  GameParts parts = GameParts::Whole;
  NameArgument chosen;
  std::vector<LogLines> lines;             // a reader of each history
  std::vector<GameEntry> ahead;            // the next game of each history, for the merge
  std::vector<bool> aheadRead;             // whether ahead[i] holds one
  bool merging = false;                    // the histories are in order: merged as they are read
  bool indexed = false;                    // they are not: read in the order of `index`
  std::vector<IndexedLine> index;
  size_t indexAt = 0;
  std::vector<std::vector<int>> headers;   // the columns of each header the first look found
  struct Kept {                            // a game given, of the start under way
    StartedText started;
    String8 name;
    int16_t score;
    uint16_t log;
  };
  std::vector<Kept> sameStart;             // the games given that started at `sameStartInstant`
  int64_t sameStartInstant = 0;
  uint64_t given = 0;                      // games given so far
  long skippedLines = 0;                   // lines of the histories that held no readable game
  std::string problem;
};
