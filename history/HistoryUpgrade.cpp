#include "history/HistoryUpgrade.h"

#include <algorithm>

#include "history/Columns.h"
#include "history/Csv.h"
#include "history/HistoryReader.h"
#include "platform/FileRewrite.h"

namespace {

constexpr size_t ReadChunk = 65536;      // one read of the old history
constexpr size_t WriteChunk = 65536;     // the new text is written when it reaches this much
constexpr size_t LongestLine = 1 << 20;  // a longer line is no game: passed on as it is, piece by piece

// The fields of a line, commas inside quotes not counted.
size_t FieldCount(std::string_view line) {
  size_t fields = 1;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) ++fields;
  }
  return fields;
}

// The old history read line by line into the new file: headers get the
// names of the later columns they lack, every other line as many empty
// fields as its header has more than it.
struct Rewrite {
  RewriteFile file;
  std::string pending;      // new text not yet written
  std::string line;         // the line read so far
  bool passing = false;     // the line is too long to be a game: passed on as it is
  size_t headerFields = 0;  // the fields of the last header, with its later columns
};

// One whole line, without its line end (a CR kept after the fields).
void RewriteLine(Rewrite& rewrite, std::string_view line) {
  bool cr = !line.empty() && line.back() == '\r';
  std::string_view fields = cr ? line.substr(0, line.size() - 1) : line;
  std::string added;
  if (!fields.empty() && IsHeaderLine(fields)) {
    std::vector<const char*> missing = LaterColumnsMissing(fields);
    for (const char* name : missing) added += std::string(",") + name;
    rewrite.headerFields = FieldCount(fields) + missing.size();
  } else if (!fields.empty()) {
    size_t count = FieldCount(fields);
    if (count < rewrite.headerFields) added.assign(rewrite.headerFields - count, ',');
  }
  rewrite.pending.append(fields);
  rewrite.pending += added;
  if (cr) rewrite.pending += '\r';
}

// A piece of the old history; false with `reason` on a failure to write.
bool RewritePiece(Rewrite& rewrite, std::string_view piece, std::string& reason) {
  while (!piece.empty()) {
    size_t end = piece.find('\n');
    std::string_view part = piece.substr(0, end);
    if (rewrite.passing) {
      rewrite.pending.append(part);
    } else {
      rewrite.line.append(part);
      if (end == std::string_view::npos && rewrite.line.size() > LongestLine) {
        rewrite.pending += rewrite.line;
        rewrite.line.clear();
        rewrite.passing = true;
      }
    }
    if (end == std::string_view::npos) break;
    if (!rewrite.passing) RewriteLine(rewrite, rewrite.line);
    rewrite.pending += '\n';
    rewrite.line.clear();
    rewrite.passing = false;
    piece.remove_prefix(end + 1);
  }
  if (rewrite.pending.size() < WriteChunk) return true;
  bool written = RewriteWrite(rewrite.file, rewrite.pending, reason);
  rewrite.pending.clear();
  return written;
}

// The whole old history, up to the length it had under the lock; a last
// line without its line end gets its fields and one.
bool RewriteAll(const AppendFile& log, Rewrite& rewrite, std::string& reason) {
  std::vector<char> chunk(ReadChunk);
  for (long at = 0; at < log.size;) {
    size_t got = 0;
    size_t want = std::min(chunk.size(), size_t(log.size - at));
    if (!FileAppendReadAt(log, at, chunk.data(), want, got, reason)) return false;
    if (got == 0) {
      reason = std::string(HistoryFileName) + " grew shorter while it was read";
      return false;
    }
    if (!RewritePiece(rewrite, std::string_view(chunk.data(), got), reason)) return false;
    at += long(got);
  }
  if ((!rewrite.line.empty() || rewrite.passing) && !RewritePiece(rewrite, "\n", reason)) return false;
  return RewriteWrite(rewrite.file, rewrite.pending, reason);
}

}  // namespace

std::vector<const char*> LaterColumnsMissing(std::string_view header) {
  if (header.substr(0, 3) == "\xEF\xBB\xBF") header.remove_prefix(3);  // a spreadsheet's byte order mark
  if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
  std::vector<std::string_view> names;
  std::string scratch;
  std::vector<const char*> missing;
  if (!SplitCsvLine(header, names, scratch)) return missing;
  for (int column = 0; column < FirstLaterColumn; ++column)
    if (std::find(names.begin(), names.end(), std::string_view(HistoryColumnNames[column])) == names.end())
      return missing;
  for (int column = FirstLaterColumn; column < HistoryColumnCount; ++column)
    if (std::find(names.begin(), names.end(), std::string_view(HistoryColumnNames[column])) == names.end())
      missing.push_back(HistoryColumnNames[column]);
  return missing;
}

bool FinishHistoryCopy(std::string& reason) {
  return RewriteFinishCopy(HistoryReplacementName, HistoryFileName, reason);
}

bool UpgradeHistory(AppendFile& log, std::string& reason) {
  Rewrite rewrite;
  bool done = RewriteBegin(rewrite.file, HistoryReplacementName, HistoryFileName, log, reason);
  if (done && !RewriteAll(log, rewrite, reason)) {
    RewriteDiscard(rewrite.file);
    done = false;
  }
  FileAppendClose(log);
  return done && RewriteCommit(rewrite.file, reason);
}
