#include "history/HistoryReading.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/FileLook.h"
#include "platform/Process.h"

namespace {

constexpr int MostThreads = 8;                  // past that the reading on the caller's thread is the bound
constexpr size_t PiecesAThread = 1;             // the pieces of a batch for each thread
constexpr int64_t LongestHold = 86400;          // the furthest back a start may fall for the games to be held (a day)

int ReadingThreads() { return std::clamp(ProcessCores(), 1, MostThreads); }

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
      HistoryScan scan = ScanOfPiece(piece, HistoryScan());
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
      reading.problem = CannotReadHistory(log, reason);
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
    game.log = log;
    return true;
  }
}
