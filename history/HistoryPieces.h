#pragma once
// A stored history cut into pieces of whole lines, on the thread that reads
// the file, so that any other thread can parse a piece (or look at the
// starts of its lines) knowing nothing of the pieces before it: each piece
// carries where it starts and the columns in force there.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "history/HistoryReader.h"
#include "history/StoredFiles.h"

constexpr size_t PieceBytes = size_t(1) << 18;  // one read of a history, and the lines a thread parses at once

// A piece of one history: whole lines, read on the caller's thread, and
// what parsing them gave.
struct HistoryPiece {
  std::vector<char> bytes;
  size_t size = 0;                  // the bytes of whole lines, every one with its line end
  int64_t offset = 0;               // where the first starts in the history
  int columns[HistoryColumnCount];  // the columns in force at the first (history/HistoryReader.h)
  bool fileStart = false;           // the first is the file's first line
  std::vector<GameEntry> games;     // parsed, in the file's order (room kept between pieces)
  size_t gameCount = 0;
  long skippedLines = 0;
  int64_t latestStart = INT64_MIN;  // a first look: the latest start of the piece's lines
  int64_t earliestStart = INT64_MAX;
  int64_t fallsBack = 0;            // how far a line's start falls behind the latest before it in the piece
};

// One history cut into pieces of whole lines, a piece at a time.
struct HistoryPieces {
  StoredLog* log = nullptr;
  int64_t at = 0;                    // the next byte to read
  std::vector<char> held;            // the line under way, not yet ended
  bool overlong = false;             // it passed MaxHistoryLineBytes: passed over to its end
  bool firstLine = true;             // no line handed out yet
  bool ended = false;
  HistoryScan headers;               // the headers among the lines handed out, for the columns in force
  long skippedLines = 0;             // the lines skipped whole here: too long, or cut short at the end
};

// "cannot read NAME: reason", as the reading says it.
std::string CannotReadHistory(const StoredLog& log, const std::string& reason);
// From the history's start.
void StartPieces(HistoryPieces& pieces, StoredLog& log);
// The next whole lines of the history into `piece`; false at the end, or
// when the history cannot be read (`problem` says so).
bool NextPiece(HistoryPieces& pieces, HistoryPiece& piece, std::string& problem);
// A scan of a piece's lines as they stand in the history, keeping what
// `kind` keeps of the games.
HistoryScan ScanOfPiece(const HistoryPiece& piece, const HistoryScan& kind);
// The games of a piece parsed into it (on any thread: nothing but the
// piece is touched).
void ParsePiece(HistoryPiece& piece, const HistoryScan& kind);
// The first look at a piece: its earliest and latest start, and how far a
// start falls behind the latest before it within the piece.
void LookAtStarts(HistoryPiece& piece);

// Up to `count` helper threads running `work`; as many as the system
// grants (the caller's thread does whatever work they leave).
template <typename Work>
inline void StartHelpers(std::vector<std::jthread>& helpers, size_t count, const Work& work) {
  try {
    for (size_t helper = 0; helper < count; ++helper) helpers.emplace_back(work);
  } catch (const std::system_error&) {
  }
}

// Runs `work` on each of the first `count` pieces, on up to `threads`
// threads (the caller's one of them); the pieces go to whichever is free.
template <typename Work>
inline void ForEachPiece(std::vector<HistoryPiece>& pieces, size_t count, int threads, const Work& work) {
  std::atomic<size_t> next{0};
  auto run = [&] {
    for (size_t at; (at = next++) < count;) work(pieces[at]);
  };
  std::vector<std::jthread> helpers;
  StartHelpers(helpers, count > 0 ? std::min(size_t(threads), count) - 1 : 0, run);
  run();
}

