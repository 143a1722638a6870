#pragma once
// Reading the stored histories (history/StoredFiles.h) a game at a time,
// holding what is read ahead and no more.  Each history is read in pieces
// of whole lines (history/HistoryPieces.h), cut on the caller's thread (the
// only one that touches the files); the games of a batch of pieces are
// parsed side by side on as many threads as the process has processors, up
// to eight, while the batch before is given out in the file's order.
//
// A game found in two histories (the same started, name and score) counts
// once, in the earlier one.  The games come in the order they started
// (StartedBefore) when `ordered` is asked for, and whenever there are
// several histories: a first look at the starts of every history finds how
// far back a line's start ever falls behind the starts before it, and the
// games read are held that long before they are given; a history whose
// lines fall back by more than a day (put together by hand, sorted by
// name) is read by an index of its lines' starts and places instead.
// Otherwise (one history) they come in the file's order, and their
// sequence says it.  Games read whole keep their lines
// (GameEntry::writtenLine).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "history/HistoryPieces.h"
#include "history/HistoryReader.h"
#include "history/StoredFiles.h"

// A batch of pieces, read, then parsed on the other threads while the
// batch before it is given out; the caller's thread takes the pieces left
// once it has given that out.
struct PieceBatch {
  std::vector<HistoryPiece> pieces;
  size_t size = 0;                 // the pieces filled
  std::unique_ptr<std::atomic<size_t>> next = std::make_unique<std::atomic<size_t>>(0);  // the next piece no thread has taken
  std::vector<std::jthread> helpers;
};

// The games of one history in its file's order: on one thread its lines
// parsed as they are given out, on several a batch of pieces at a time.
struct LogGames {
  HistoryPieces pieces;
  HistoryPiece piece;               // one thread: the piece being read
  std::string_view rest;            // ... its lines not yet read
  HistoryScan scan;                 // ... and the scan of all the lines so far
  PieceBatch batches[2];            // several threads: the batch given out, and the next
  int given = 0;                    // which of the two is given out
  size_t batchPiece = 0;            // its piece being given out, and that piece's next game
  size_t batchGame = 0;
  bool started = false;
  bool ended = false;               // every game given out
  uint64_t read = 0;                // games given out, the place of the next in the file
};

// A game held, by when it started and where it waits.
struct HeldGame {
  int64_t startInstant = 0;
  uint64_t sequence = 0;
  size_t slot = 0;  // in OrderedLog::slots
};

// The games of one history in the order they started, held as long as a
// later line may still start before them.
struct OrderedLog {
  LogGames games;
  int64_t fallsBack = 0;             // the furthest a start falls behind the ones before it
  std::vector<HeldGame> held;        // a heap, the earliest on top
  std::vector<GameEntry> slots;      // the games held, and room for more
  std::vector<size_t> freeSlots;
  int64_t latestStart = INT64_MIN;   // the latest start read
  bool ended = false;
};

// A line found by the first look, in the order it is to be read.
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
  int threads = 1;                         // the threads that parse a batch
  bool ordered = false;                    // the games come in the order they started
  bool indexed = false;                    // ... read by `index`
  std::vector<OrderedLog> logs;            // one for each history (in file order: the first alone)
  std::vector<GameEntry> ahead;            // the next game of each history, for the merge
  std::vector<bool> aheadRead;
  std::vector<IndexedLine> index;
  size_t indexAt = 0;
  std::vector<std::vector<int>> headers;   // the columns of each header the index names
  std::vector<HistoryPiece> indexPieces;   // the piece of each history the index reads from
  std::vector<HistoryScan> indexScans;
  struct Kept {                            // a game given, of the start under way
    StartedText started;
    String8 name;
    int16_t score;
    uint16_t log;
  };
  std::vector<Kept> sameStart;             // the games given that started at `sameStartInstant`
  int64_t sameStartInstant = 0;
  uint64_t given = 0;                      // games given so far
  long skippedLines = 0;                   // lines that held no readable game, once the reading is over
  std::string problem;                     // "cannot read NAME: reason" when a history could not be read
};

// Starts a reading of every stored history that keeps `parts` of each game
// (those of `chosen` whole for WholeOfChosen).
void StartReading(HistoryReading& reading, StoredFiles& files, GameParts parts, const NameArgument& chosen,
                  bool ordered);
// The next game, true; false at the end of the histories, or when one
// cannot be read (`problem` says so).  Once it is false, skippedLines
// counts the lines of every history that held no readable game.
bool NextGame(HistoryReading& reading, GameEntry& game);
