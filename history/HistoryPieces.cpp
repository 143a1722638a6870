#include "history/HistoryPieces.h"

#include <algorithm>
#include <cstring>

#include "platform/FileLook.h"

namespace {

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

}  // namespace

std::string CannotReadHistory(const StoredLog& log, const std::string& reason) {
  return "cannot read " + log.shown + ": " + reason;
}

void StartPieces(HistoryPieces& pieces, StoredLog& log) {
  pieces = HistoryPieces();
  pieces.log = &log;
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
      problem = CannotReadHistory(*pieces.log, reason);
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

// The columns and the first line as the piece found them, so that its lines
// read as they would in a reading of the whole text.
HistoryScan ScanOfPiece(const HistoryPiece& piece, const HistoryScan& kind) {
  HistoryScan scan;
  scan.parts = kind.parts;
  scan.chosen = kind.chosen;
  scan.keepsLines = kind.keepsLines;
  std::copy(piece.columns, piece.columns + HistoryColumnCount, scan.columns);
  scan.firstLine = piece.fileStart;
  return scan;
}

// The piece keeps its games' room from one batch to the next.
void ParsePiece(HistoryPiece& piece, const HistoryScan& kind) {
  HistoryScan scan = ScanOfPiece(piece, kind);
  std::string_view bytes(piece.bytes.data(), piece.size), line;
  piece.gameCount = 0;
  while (NextHistoryLine(scan, bytes, line)) {
    if (piece.gameCount == piece.games.size()) piece.games.emplace_back();
    if (ReadHistoryLine(scan, line, piece.games[piece.gameCount]) == LineKind::Game) ++piece.gameCount;
  }
  piece.skippedLines = scan.skippedLines;
}

// "started" is looked for once up to where the piece holds it next, not
// line by line.
void LookAtStarts(HistoryPiece& piece) {
  HistoryScan scan = ScanOfPiece(piece, HistoryScan());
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

