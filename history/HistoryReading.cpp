#include "history/HistoryReading.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/FileLook.h"
#include "platform/Process.h"

namespace {

constexpr size_t PieceBytes = size_t(1) << 18;  // one read of a history, and the lines a thread parses at once
constexpr int MostThreads = 8;                  // past that the reading on the caller's thread is the bound
constexpr size_t PiecesAThread = 1;             // the pieces of a batch for each thread
constexpr int64_t LongestHold = 86400;          // the furthest back a start may fall for the games to be held (a day)

int ReadingThreads() { return std::clamp(ProcessCores(), 1, MostThreads); }

// Up to `count` helper threads running `work`; as many as the system
// grants (the caller's thread does whatever work they leave).
template <typename Work>
void StartHelpers(std::vector<std::jthread>& helpers, size_t count, const Work& work) {
  try {
    for (size_t helper = 0; helper < count; ++helper) helpers.emplace_back(work);
  } catch (const std::system_error&) {
  }
}

// Runs `work` on each of the first `count` pieces, on up to `threads`
// threads (the caller's one of them); the pieces go to whichever is free.
template <typename Work>
void ForEachPiece(std::vector<HistoryPiece>& pieces, size_t count, int threads, const Work& work) {
  std::atomic<size_t> next{0};
  auto run = [&] {
    for (size_t at; (at = next++) < count;) work(pieces[at]);
  };
  std::vector<std::jthread> helpers;
  StartHelpers(helpers, count > 0 ? std::min(size_t(threads), count) - 1 : 0, run);
  run();
}

std::string CannotRead(const StoredLog& log, const std::string& reason) { return "cannot read " + log.shown + ": " + reason; }

void StartPieces(HistoryPieces& pieces, StoredLog& log) {
  pieces = HistoryPieces();
  pieces.log = &log;
}

// The headers among the lines of a piece (each line with "started" in it,
// found by one search over the piece), so that the next piece knows the
// columns in force at its start.
void FollowHeaders(HistoryPieces& pieces, const HistoryPiece& piece) {
  const std::string_view name = HistoryColumnNames[ColumnStarted];
  const char* bytes = piece.bytes.data();
  const char* end = bytes + piece.size;
  for (const char* at = bytes; at < end;) {
    const void* found = memmem(at, size_t(end - at), name.data(), name.size());
    if (found == nullptr) return;
    const char* mark = static_cast<const char*>(found);
    const char* lineStart = mark;
    while (lineStart > bytes && lineStart[-1] != '\n') --lineStart;
    const char* lineEnd = static_cast<const char*>(memchr(mark, '\n', size_t(end - mark)));
    int64_t instant;
    pieces.headers.firstLine = piece.fileStart && lineStart == bytes;
    if (size_t(lineEnd - lineStart) <= MaxHistoryLineBytes)  // a longer one is skipped, no header
      ReadHistoryLineStart(pieces.headers, std::string_view(lineStart, size_t(lineEnd - lineStart)), true, instant);
    at = lineEnd + 1;
  }
}

// Whole lines cut here, so that the threads that parse them need nothing of
// the pieces before; a line too long to hold, or cut short, is counted.
bool NextPiece(HistoryPieces& pieces, HistoryPiece& piece, std::string& problem) {
  piece.size = 0;
  while (!pieces.ended) {
    size_t heldSize = pieces.held.size();
    if (piece.bytes.size() < heldSize + PieceBytes) piece.bytes.resize(heldSize + PieceBytes);
    std::copy(pieces.held.begin(), pieces.held.end(), piece.bytes.begin());
    int64_t heldAt = pieces.at - int64_t(heldSize);
    size_t want = size_t(std::min<int64_t>(pieces.log->length - pieces.at, int64_t(PieceBytes))), got = 0;
    std::string reason;
    if (want > 0 && !FileLookRead(pieces.log->file, pieces.at, piece.bytes.data() + heldSize, want, got, reason)) {
      problem = CannotRead(*pieces.log, reason);
      pieces.ended = true;
      return false;
    }
    if (got == 0) {  // the end, or cut shorter meanwhile: what was there is read
      if (heldSize > 0 || pieces.overlong) ++pieces.skippedLines;  // cut short: its line end never came
      pieces.held.clear();
      pieces.ended = true;
      return false;
    }
    pieces.at += int64_t(got);
    char* bytes = piece.bytes.data();
    size_t total = heldSize + got, from = 0;
    if (pieces.overlong) {  // the rest of a line too long to be held
      const char* lineEnd = static_cast<const char*>(memchr(bytes, '\n', total));
      pieces.held.clear();
      if (lineEnd == nullptr) continue;
      from = size_t(lineEnd - bytes) + 1;
      ++pieces.skippedLines;
      pieces.overlong = false;
      pieces.firstLine = false;
    }
    const char* last = static_cast<const char*>(memrchr(bytes + from, '\n', total - from));
    size_t upTo = last == nullptr ? from : size_t(last - bytes) + 1;
    if (total - upTo > MaxHistoryLineBytes) {
      pieces.overlong = true;  // longer than any line the game writes: damaged, and never held whole
      pieces.held.clear();
    } else {
      pieces.held.assign(bytes + upTo, bytes + total);
    }
    if (upTo == from) continue;
    if (from > 0) std::memmove(bytes, bytes + from, upTo - from);
    piece.size = upTo - from;
    piece.offset = heldAt + int64_t(from);
    piece.fileStart = pieces.firstLine && piece.offset == 0;
    pieces.firstLine = false;
    std::copy(pieces.headers.columns, pieces.headers.columns + HistoryColumnCount, piece.columns);
    FollowHeaders(pieces, piece);
    return true;
  }
  return false;
}

// A scan of a piece's lines, as they stand in the history.
HistoryScan ScanOf(const HistoryPiece& piece, const HistoryScan& kind) {
  HistoryScan scan;
  scan.parts = kind.parts;
  scan.chosen = kind.chosen;
  scan.keepsLines = kind.keepsLines;
  std::copy(piece.columns, piece.columns + HistoryColumnCount, scan.columns);
  scan.firstLine = piece.fileStart;
  return scan;
}

// The games of a piece, parsed (on any thread: nothing but the piece is touched).
void ParsePiece(HistoryPiece& piece, const HistoryScan& kind) {
  HistoryScan scan = ScanOf(piece, kind);
  std::string_view bytes(piece.bytes.data(), piece.size), line;
  piece.gameCount = 0;
  while (NextHistoryLine(scan, bytes, line)) {
    if (piece.gameCount == piece.games.size()) piece.games.emplace_back();
    if (ReadHistoryLine(scan, line, piece.games[piece.gameCount]) == LineKind::Game) ++piece.gameCount;
  }
  piece.skippedLines = scan.skippedLines;
}

// The first look at a piece: its earliest and latest start, and how far a
// start falls behind the latest before it within the piece.
void LookAtStarts(HistoryPiece& piece) {
  HistoryScan scan = ScanOf(piece, HistoryScan());
  const std::string_view name = HistoryColumnNames[ColumnStarted];
  const char* bytes = piece.bytes.data();
  const char* headerName = nullptr;  // where the piece holds "started" next, at or past the line under way
  const char* end = bytes + piece.size;
  piece.latestStart = INT64_MIN;
  piece.earliestStart = INT64_MAX;
  piece.fallsBack = 0;
  std::string_view rest(bytes, piece.size), line;
  int64_t instant;
  while (NextHistoryLine(scan, rest, line)) {
    if (headerName == nullptr || headerName < line.data()) {  // looked for once up to the next one there
      const void* found = memmem(line.data(), size_t(end - line.data()), name.data(), name.size());
      headerName = found == nullptr ? end : static_cast<const char*>(found);
    }
    bool holds = headerName + name.size() <= line.data() + line.size();
    if (ReadHistoryLineStart(scan, line, holds, instant) != LineKind::Game) continue;
    if (piece.latestStart != INT64_MIN) piece.fallsBack = std::max(piece.fallsBack, piece.latestStart - instant);
    piece.latestStart = std::max(piece.latestStart, instant);
    piece.earliestStart = std::min(piece.earliestStart, instant);
  }
}

// How far back the start of a line of the history ever falls behind the
// latest start before it (0: in order), by a first look at every line.
int64_t HowFarBack(StoredLog& log, int threads, std::string& problem) {
  HistoryPieces pieces;
  StartPieces(pieces, log);
  std::vector<HistoryPiece> batch(size_t(threads) * PiecesAThread);
  int64_t latest = INT64_MIN, back = 0;
  for (;;) {
    size_t filled = 0;
    while (filled < batch.size() && NextPiece(pieces, batch[filled], problem)) ++filled;
    if (filled == 0) return back;
    ForEachPiece(batch, filled, threads, LookAtStarts);
    for (size_t i = 0; i < filled; ++i) {
      const HistoryPiece& piece = batch[i];
      if (piece.latestStart == INT64_MIN) continue;
      back = std::max(back, piece.fallsBack);
      if (latest != INT64_MIN) back = std::max(back, latest - piece.earliestStart);
      latest = std::max(latest, piece.latestStart);
    }
  }
}

// What the reading keeps of each game, for the scans of its lines.
HistoryScan KindOfScan(const HistoryReading& reading) {
  HistoryScan kind;
  kind.parts = reading.parts;
  kind.chosen = reading.chosen;
  kind.keepsLines = reading.parts == GameParts::Whole;  // --csv writes a line read as it is when it can
  return kind;
}

// Parses the pieces of a batch no thread has taken yet.
void ParseBatchPieces(PieceBatch& batch, const HistoryScan& kind) {
  for (size_t at; (at = (*batch.next)++) < batch.size;) ParsePiece(batch.pieces[at], kind);
}

// The next batch of pieces of a history read, and parsed on the other
// threads while the caller gives out the batch before it.
void StartBatch(HistoryReading& reading, LogGames& games, PieceBatch& batch) {
  if (batch.pieces.empty()) batch.pieces.resize(size_t(reading.threads) * PiecesAThread);
  batch.size = 0;
  while (batch.size < batch.pieces.size() && NextPiece(games.pieces, batch.pieces[batch.size], reading.problem))
    ++batch.size;
  *batch.next = 0;
  batch.helpers.clear();
  HistoryScan kind = KindOfScan(reading);
  size_t helpers = std::min(size_t(reading.threads - 1), batch.size > 0 ? batch.size - 1 : 0);
  StartHelpers(batch.helpers, helpers, [&batch, kind] { ParseBatchPieces(batch, kind); });
}

// The batch after the one given out, once parsed (the caller's thread
// parses what the others have not taken); the one after it read and
// started.  False when there is none.
bool NextBatch(HistoryReading& reading, LogGames& games) {
  if (!games.started) {
    games.started = true;
    StartBatch(reading, games, games.batches[0]);
    games.given = 1;  // the one before the first: none
    games.batches[1].size = 0;
  }
  int next = 1 - games.given;
  PieceBatch& batch = games.batches[next];
  ParseBatchPieces(batch, KindOfScan(reading));
  batch.helpers.clear();  // each joins as it goes
  for (size_t i = 0; i < batch.size; ++i) reading.skippedLines += batch.pieces[i].skippedLines;
  games.given = next;
  games.batchPiece = games.batchGame = 0;
  if (batch.size == 0) return false;
  StartBatch(reading, games, games.batches[1 - next]);
  return true;
}

// The next game of one history on one thread: its lines parsed as they
// are given out, into the caller's game.
bool NextSerialGame(HistoryReading& reading, LogGames& games, GameEntry& game) {
  if (!games.started) {
    games.started = true;
    games.scan = KindOfScan(reading);
  }
  std::string_view line;
  for (;;) {
    while (NextHistoryLine(games.scan, games.rest, line))
      if (ReadHistoryLine(games.scan, line, game) == LineKind::Game) return true;
    if (!reading.problem.empty() || !NextPiece(games.pieces, games.piece, reading.problem)) {
      reading.skippedLines += games.scan.skippedLines;
      games.scan.skippedLines = 0;
      return false;
    }
    if (!games.piece.fileStart) games.scan.firstLine = false;  // a first line too long was passed over
    games.rest = std::string_view(games.piece.bytes.data(), games.piece.size);
  }
}

// The next game of one history in its file's order, its sequence its place
// there; it takes the place of `game`, whose room the history keeps.
bool NextLogGame(HistoryReading& reading, LogGames& games, GameEntry& game) {
  if (games.ended) return false;
  if (reading.threads <= 1) {
    if (!NextSerialGame(reading, games, game)) {
      games.ended = true;
      return false;
    }
    game.sequence = games.read++;
    return true;
  }
  for (;;) {
    PieceBatch& batch = games.batches[games.given];
    for (; games.started && games.batchPiece < batch.size; ++games.batchPiece, games.batchGame = 0) {
      HistoryPiece& piece = batch.pieces[games.batchPiece];
      if (games.batchGame == piece.gameCount) continue;
      std::swap(game, piece.games[games.batchGame++]);
      game.sequence = games.read++;
      return true;
    }
    if (!NextBatch(reading, games)) {
      games.ended = true;
      return false;
    }
  }
}

bool HeldLater(const HeldGame& a, const HeldGame& b) {
  return a.startInstant != b.startInstant ? a.startInstant > b.startInstant : a.sequence > b.sequence;
}

// The next game of one history in the order the games started: the
// earliest held, once no line still to come may start before it.  The
// games wait in slots; the heap orders their starts alone.
bool NextOrderedGame(HistoryReading& reading, OrderedLog& log, GameEntry& game) {
  if (log.fallsBack == 0 && log.held.empty()) return NextLogGame(reading, log.games, game);  // in order already
  for (;;) {
    if (!log.held.empty() && (log.ended || log.held.front().startInstant <= log.latestStart - log.fallsBack)) {
      std::pop_heap(log.held.begin(), log.held.end(), HeldLater);
      size_t slot = log.held.back().slot;
      log.held.pop_back();
      std::swap(game, log.slots[slot]);
      log.freeSlots.push_back(slot);
      return true;
    }
    if (log.ended) return false;
    if (log.freeSlots.empty()) {
      log.freeSlots.push_back(log.slots.size());
      log.slots.emplace_back();
    }
    size_t slot = log.freeSlots.back();
    GameEntry& next = log.slots[slot];
    if (!NextLogGame(reading, log.games, next)) {
      log.ended = true;
      continue;
    }
    log.freeSlots.pop_back();
    log.latestStart = std::max(log.latestStart, next.startInstant);
    log.held.push_back(HeldGame{next.startInstant, next.sequence, slot});
    std::push_heap(log.held.begin(), log.held.end(), HeldLater);
  }
}

// An index of the lines far out of order, each with its columns: what
// holds all of a history's games is 32 bytes a line.
void IndexLines(HistoryReading& reading) {
  const HistoryScan unheaded;  // a text without a header is read in this version's order
  reading.headers.assign(1, std::vector<int>(unheaded.columns, unheaded.columns + HistoryColumnCount));
  HistoryPiece piece;
  for (size_t log = 0; log < reading.logs.size(); ++log) {
    HistoryPieces pieces;
    StartPieces(pieces, reading.files->logs[log]);
    uint16_t header = 0;
    while (NextPiece(pieces, piece, reading.problem)) {
      HistoryScan scan = ScanOf(piece, HistoryScan());
      if (!std::equal(piece.columns, piece.columns + HistoryColumnCount, reading.headers[header].begin())) {
        header = uint16_t(std::min<size_t>(reading.headers.size(), UINT16_MAX));
        if (header == reading.headers.size()) reading.headers.emplace_back(piece.columns, piece.columns + HistoryColumnCount);
      }
      std::string_view rest(piece.bytes.data(), piece.size), line;
      int64_t instant;
      while (NextHistoryLine(scan, rest, line)) {
        int64_t offset = piece.offset + (line.data() - piece.bytes.data());
        LineKind kind = ReadHistoryLineStart(scan, line, HoldsHeaderName(line), instant);
        if (kind == LineKind::Header) {
          header = uint16_t(std::min<size_t>(reading.headers.size(), UINT16_MAX));
          if (header == reading.headers.size()) reading.headers.emplace_back(scan.columns, scan.columns + HistoryColumnCount);
        }
        if (kind == LineKind::Game)
          reading.index.push_back(IndexedLine{instant, offset, uint32_t(line.size()), uint16_t(log), header});
      }
      reading.skippedLines += scan.skippedLines;
    }
    reading.skippedLines += pieces.skippedLines;
  }
  std::stable_sort(reading.index.begin(), reading.index.end(), [](const IndexedLine& a, const IndexedLine& b) {
    if (a.startInstant != b.startInstant) return a.startInstant < b.startInstant;
    return a.log != b.log ? a.log < b.log : a.offset < b.offset;
  });
}

// The bytes of an indexed line, from the piece of its history that holds it
// (read anew when it does not).
bool IndexedLineText(HistoryReading& reading, const IndexedLine& indexed, std::string_view& text) {
  HistoryPiece& piece = reading.indexPieces[indexed.log];
  StoredLog& log = reading.files->logs[indexed.log];
  if (indexed.offset < piece.offset || indexed.offset + indexed.length > piece.offset + int64_t(piece.size)) {
    size_t want = std::max<size_t>(PieceBytes, indexed.length);
    want = size_t(std::min<int64_t>(int64_t(want), log.length - indexed.offset));
    if (piece.bytes.size() < want) piece.bytes.resize(want);
    size_t got = 0;
    std::string reason;
    if (!FileLookRead(log.file, indexed.offset, piece.bytes.data(), want, got, reason)) {
      reading.problem = CannotRead(log, reason);
      return false;
    }
    piece.offset = indexed.offset;
    piece.size = got;
    if (got < indexed.length) {  // cut shorter meanwhile: the line is gone
      piece.size = 0;
      text = std::string_view();
      return true;
    }
  }
  text = std::string_view(piece.bytes.data() + (indexed.offset - piece.offset), indexed.length);
  return true;
}

// The next indexed line that holds a game.
bool NextIndexedGame(HistoryReading& reading, GameEntry& game, uint16_t& log) {
  while (reading.indexAt < reading.index.size()) {
    const IndexedLine& indexed = reading.index[reading.indexAt++];
    std::string_view text;
    if (!IndexedLineText(reading, indexed, text)) return false;
    HistoryScan& scan = reading.indexScans[indexed.log];
    std::copy(reading.headers[indexed.header].begin(), reading.headers[indexed.header].end(), scan.columns);
    scan.firstLine = indexed.offset == 0;
    if (text.empty()) {
      ++reading.skippedLines;  // a line that went away is one that could not be read
      continue;
    }
    log = indexed.log;
    LineKind kind = ReadHistoryLine(scan, text, game);
    reading.skippedLines += scan.skippedLines;
    scan.skippedLines = 0;
    if (kind == LineKind::Game) return true;
  }
  return false;
}

// The next game of the merge: the earliest of the histories' next games,
// the earlier history first among equal starts.
bool NextMergedGame(HistoryReading& reading, GameEntry& game, uint16_t& log) {
  size_t best = reading.logs.size();
  for (size_t i = 0; i < reading.logs.size(); ++i) {
    if (!reading.aheadRead[i]) reading.aheadRead[i] = NextOrderedGame(reading, reading.logs[i], reading.ahead[i]);
    if (!reading.problem.empty()) return false;
    if (reading.aheadRead[i] && (best == reading.logs.size() || reading.ahead[i].startInstant < reading.ahead[best].startInstant))
      best = i;
  }
  if (best == reading.logs.size()) return false;
  std::swap(game, reading.ahead[best]);
  reading.aheadRead[best] = false;
  log = uint16_t(best);
  return true;
}

// Whether a game is a line that an earlier history holds too: one given
// already, of the same start, from another history.
bool GivenFromAnother(HistoryReading& reading, const GameEntry& game, uint16_t log) {
  if (game.startInstant != reading.sameStartInstant || reading.given == 0) {
    reading.sameStart.clear();
    reading.sameStartInstant = game.startInstant;
  }
  for (const HistoryReading::Kept& kept : reading.sameStart)
    if (kept.log != log && kept.started == game.started && kept.name == game.name && kept.score == game.score)
      return true;
  reading.sameStart.push_back(HistoryReading::Kept{game.started, game.name, game.score, log});
  return false;
}

// The next game, of whichever way the reading goes.
bool NextGameRead(HistoryReading& reading, GameEntry& game, uint16_t& log) {
  log = 0;
  if (reading.indexed) return NextIndexedGame(reading, game, log);
  if (reading.logs.size() > 1) return NextMergedGame(reading, game, log);
  if (reading.logs.empty()) return false;
  if (reading.ordered) return NextOrderedGame(reading, reading.logs[0], game);
  return NextLogGame(reading, reading.logs[0].games, game);
}

}  // namespace

void StartReading(HistoryReading& reading, StoredFiles& files, GameParts parts, const NameArgument& chosen,
                  bool ordered) {
  reading = HistoryReading();
  reading.files = &files;
  reading.parts = parts;
  reading.chosen = chosen;
  reading.threads = ReadingThreads();
  reading.ordered = ordered || files.logs.size() > 1;
  reading.logs.resize(files.logs.size());
  for (size_t log = 0; log < files.logs.size(); ++log) StartPieces(reading.logs[log].games.pieces, files.logs[log]);
  if (!reading.ordered) return;
  int64_t furthest = 0;
  for (size_t log = 0; log < files.logs.size() && reading.problem.empty(); ++log) {
    reading.logs[log].fallsBack = HowFarBack(files.logs[log], reading.threads, reading.problem);
    furthest = std::max(furthest, reading.logs[log].fallsBack);
  }
  reading.ahead.resize(files.logs.size());
  reading.aheadRead.assign(files.logs.size(), false);
  if (furthest <= LongestHold || !reading.problem.empty()) return;
  reading.indexed = true;
  IndexLines(reading);
  reading.indexPieces.resize(files.logs.size());
  HistoryScan scan;
  scan.parts = parts;
  scan.chosen = chosen;
  scan.keepsLines = parts == GameParts::Whole;
  reading.indexScans.assign(files.logs.size(), scan);
}

bool NextGame(HistoryReading& reading, GameEntry& game) {
  if (!reading.problem.empty()) return false;
  for (;;) {
    uint16_t log;
    if (!NextGameRead(reading, game, log)) {
      for (OrderedLog& ordered : reading.logs) {
        reading.skippedLines += ordered.games.pieces.skippedLines;
        ordered.games.pieces.skippedLines = 0;
      }
      return false;
    }
    if (reading.logs.size() > 1 && GivenFromAnother(reading, game, log)) continue;
    game.sequence = reading.given++;
    return true;
  }
}
