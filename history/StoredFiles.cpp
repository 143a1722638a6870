#include "history/StoredFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "platform/FileLook.h"
#include "platform/FileReplaceByCopy.h"
#include "records/Import.h"
#include "records/MemberFile.h"

namespace {

constexpr size_t PieceBytes = size_t(1) << 18;  // one read of a history
constexpr size_t MemberPieceRecords = 1560;     // one read of the member file, about 64 KiB

// The folder a path names a file in.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The records of the first `length` bytes of an open file (all of it: -1),
// the last of each name kept.
void ReadMembers(CheckedFile& file, int64_t length, std::vector<MemberRecord>& members) {
  std::unordered_map<std::string, size_t> byName;
  std::vector<uint8_t> bytes(MemberPieceRecords * MemberRecordSize);
  int64_t at = 0;
  std::string reason;
  for (;;) {
    size_t want = bytes.size();
    if (length >= 0) want = size_t(std::min<int64_t>(int64_t(want), length - at));
    size_t got = 0;
    if (want == 0 || !FileLookRead(file, at, bytes.data(), want, got, reason)) return;
    for (size_t record = 0; record + MemberRecordSize <= got; record += MemberRecordSize) {
      MemberRecord member = UnpackMemberRecord(bytes.data() + record);
      auto [found, added] = byName.emplace(member.name.Str(), members.size());
      if (added) members.push_back(member);
      else members[found->second] = member;
    }
    if (got < want) return;  // the end, or a partial last record
    at += int64_t(got);
  }
}

// The member records as a holder of the lock finds them: those of a copy
// into the member file under way, when its marked new file is there (the
// member file itself may be half copied), else the member file's.
void ReadMembersUnderLock(CheckedFile& member, const std::string& folder, std::vector<MemberRecord>& members) {
  std::string scratchPath = folder + "/" + MemberReplacementName;
  CheckedFile scratch;
  long length = 0;
  if (ReplacementOpenMarked(FileId::MemberReplacement, scratchPath.c_str(), scratch, length)) {
    ReadMembers(scratch, length, members);
    FileAbandon(scratch);
    return;
  }
  ReadMembers(member, -1, members);
}

// Under the lock of the member file in `folder`: the length of the open
// `history` (when there is one) and the member records (when `members` is
// given).  Without a member file no game records there: the length is
// taken as it is.
int64_t LookUnderLock(CheckedFile* history, const std::string& folder, std::vector<MemberRecord>* members) {
  std::string memberPath = folder + "/" + MemberFileName;
  CheckedFile member;
  std::string reason;
  if (FileOpenToLook(member, FileId::Member, memberPath.c_str(), reason) != FileLookOpen::Opened)
    return history != nullptr ? FileSize(*history) : 0;
  FileLockExclusive(member);  // the game's own protocol: lock, then follow a file renamed into place
  int64_t length = history != nullptr ? FileSize(*history) : 0;
  if (members != nullptr) ReadMembersUnderLock(member, folder, *members);
  FileClose(member);  // and the lock with it, before the history is read
  return length;
}

// Opens one history into `files`; false with `problem` when it cannot be.
// A history named on the command line must be there; keydash.log of the
// directory is only there once a game has been played.
bool OpenOneHistory(const std::string& path, const std::string& shown, bool first, bool named, StoredFiles& files,
                    std::string& problem) {
  StoredLog log;
  log.shown = shown;
  std::string reason;
  FileLookOpen opened = FileOpenToLook(log.file, FileId::History, path.c_str(), reason);
  if (opened == FileLookOpen::Missing && named) {
    problem = "cannot read " + shown + ": " + std::strerror(ENOENT);
    return false;
  }
  if (opened == FileLookOpen::Missing) {
    if (first) LookUnderLock(nullptr, FolderOf(path), &files.members);
    return true;
  }
  files.historyFound = true;
  if (opened == FileLookOpen::Refused) {
    problem = "cannot read " + shown + ": " + reason;
    return false;
  }
  log.length = LookUnderLock(&log.file, FolderOf(path), first ? &files.members : nullptr);
  log.file.name = "";  // the path goes with this function; the file is only read through its descriptor
  files.logs.push_back(std::move(log));
  return true;
}

}  // namespace

bool OpenStoredFiles(const std::string& directory, const std::vector<std::string>& logs, StoredFiles& files,
                     std::string& problem) {
  CloseStoredFiles(files);
  files = StoredFiles();
  // A history of the user's is his file, named from where he is; the
  // game's own is in the folder of its files.
  std::vector<std::string> named = logs.empty() ? std::vector<std::string>{HistoryFileName} : logs;
  for (size_t log = 0; log < named.size(); ++log) {
    std::string path = logs.empty() ? directory + "/" + HistoryFileName : named[log];
    if (!OpenOneHistory(path, named[log], log == 0, !logs.empty(), files, problem)) {
      CloseStoredFiles(files);
      return false;
    }
  }
  return true;
}

void CloseStoredFiles(StoredFiles& files) {
  for (StoredLog& log : files.logs) FileAbandon(log.file);  // read only: nothing to flush
  files.logs.clear();
}

const MemberRecord* MemberOf(const StoredFiles& files, const String8& name) {
  const MemberRecord* found = nullptr;
  for (const MemberRecord& record : files.members)
    if (record.name == name) found = &record;
  return found;
}

namespace {

void StartLines(LogLines& lines, StoredLog& log, const HistoryScan& scan) {
  lines = LogLines();
  lines.log = &log;
  lines.scan = scan;
  lines.piece.resize(PieceBytes);
}

// The next whole line of a history and the offset it starts at; false at
// its end, or when it cannot be read (`problem` says so).
bool NextLine(LogLines& lines, std::string_view& line, int64_t& offset, std::string& problem) {
  for (;;) {
    if (NextHistoryLine(lines.scan, lines.rest, line)) {
      offset = lines.at - int64_t(lines.rest.size()) - 1 - int64_t(line.size());
      return true;
    }
    if (lines.ended) return false;
    size_t got = 0;
    size_t want = size_t(std::min<int64_t>(lines.log->length - lines.at, int64_t(lines.piece.size())));
    std::string reason;
    if (want > 0 && !FileLookRead(lines.log->file, lines.at, lines.piece.data(), want, got, reason)) {
      problem = "cannot read " + lines.log->shown + ": " + reason;
      lines.ended = true;
      return false;
    }
    if (got == 0) {  // the end, or cut shorter meanwhile: what was there is read
      EndHistoryScan(lines.scan);
      lines.ended = true;
      return false;
    }
    lines.at += int64_t(got);
    lines.rest = std::string_view(lines.piece.data(), got);
    lines.headerName = nullptr;
  }
}

// Whether the line NextLine gave last holds "started", looked for once
// over the piece up to the next one there rather than line by line.
bool LineHoldsHeaderName(LogLines& lines, std::string_view line) {
  const char* piece = lines.piece.data();
  const char* pieceEnd = lines.rest.data() + lines.rest.size();
  if (line.data() < piece || line.data() + line.size() > pieceEnd) return HoldsHeaderName(line);  // held across two pieces
  const std::string_view name = HistoryColumnNames[ColumnStarted];
  if (lines.headerName == nullptr || lines.headerName < line.data()) {
    const void* found = memmem(line.data(), size_t(pieceEnd - line.data()), name.data(), name.size());
    lines.headerName = found != nullptr ? static_cast<const char*>(found) : pieceEnd;
  }
  return lines.headerName + name.size() <= line.data() + line.size();
}

// The next game of one history in its file's order.
bool NextGameOfLog(LogLines& lines, GameEntry& game, std::string& problem) {
  std::string_view line;
  int64_t offset;
  while (NextLine(lines, line, offset, problem))
    if (ReadHistoryLine(lines.scan, line, game) == LineKind::Game) return true;
  return false;
}

// Whether the games of a history come in the order they started, by a look
// at the start of each line alone.
bool LogInOrder(StoredLog& log, std::string& problem) {
  LogLines lines;
  StartLines(lines, log, HistoryScan());
  std::string_view line;
  int64_t offset, instant, last = INT64_MIN;
  while (NextLine(lines, line, offset, problem)) {
    if (ReadHistoryLineStart(lines.scan, line, LineHoldsHeaderName(lines, line), instant) != LineKind::Game) continue;
    if (instant < last) return false;
    last = instant;
  }
  return true;
}

// Every line of the histories that holds a start, in the order the games
// started (the histories' order among equal starts, then the file's), with
// the columns each is to be read by; what the first look already finds
// damaged is counted.
void IndexLines(HistoryReading& reading) {
  const HistoryScan unheaded;  // a text without a header is read in this version's order
  reading.headers.assign(1, std::vector<int>(unheaded.columns, unheaded.columns + HistoryColumnCount));
  for (size_t log = 0; log < reading.files->logs.size(); ++log) {
    LogLines lines;
    StartLines(lines, reading.files->logs[log], HistoryScan());
    std::string_view line;
    int64_t offset, instant;
    uint16_t header = 0;
    while (NextLine(lines, line, offset, reading.problem)) {
      LineKind kind = ReadHistoryLineStart(lines.scan, line, LineHoldsHeaderName(lines, line), instant);
      if (kind == LineKind::Header) {
        header = uint16_t(std::min<size_t>(reading.headers.size(), UINT16_MAX));
        if (header == reading.headers.size())
          reading.headers.emplace_back(lines.scan.columns, lines.scan.columns + HistoryColumnCount);
      }
      if (kind == LineKind::Game)
        reading.index.push_back(IndexedLine{instant, offset, uint32_t(line.size()), uint16_t(log), header});
    }
    reading.skippedLines += lines.scan.skippedLines;
  }
  std::stable_sort(reading.index.begin(), reading.index.end(), [](const IndexedLine& a, const IndexedLine& b) {
    if (a.startInstant != b.startInstant) return a.startInstant < b.startInstant;
    return a.log != b.log ? a.log < b.log : a.offset < b.offset;
  });
}

// The bytes of an indexed line, from the piece of its history that holds it
// (read anew when it does not).
bool IndexedLineText(HistoryReading& reading, const IndexedLine& indexed, std::string_view& text) {
  LogLines& lines = reading.lines[indexed.log];
  int64_t pieceStart = lines.at;  // here: the offset of the piece held
  int64_t held = int64_t(lines.rest.size());
  if (indexed.offset < pieceStart || indexed.offset + indexed.length > pieceStart + held) {
    size_t want = std::max<size_t>(PieceBytes, indexed.length);
    want = size_t(std::min<int64_t>(int64_t(want), lines.log->length - indexed.offset));
    if (lines.piece.size() < want) lines.piece.resize(want);
    size_t got = 0;
    std::string reason;
    if (!FileLookRead(lines.log->file, indexed.offset, lines.piece.data(), want, got, reason)) {
      reading.problem = "cannot read " + lines.log->shown + ": " + reason;
      return false;
    }
    if (got < indexed.length) {  // cut shorter meanwhile: the line is gone
      text = std::string_view();
      return true;
    }
    lines.at = pieceStart = indexed.offset;
    lines.rest = std::string_view(lines.piece.data(), got);
  }
  text = std::string_view(lines.rest.data() + (indexed.offset - pieceStart), indexed.length);
  return true;
}

// The next indexed line that holds a game.
bool NextIndexedGame(HistoryReading& reading, GameEntry& game, uint16_t& log) {
  while (reading.indexAt < reading.index.size()) {
    const IndexedLine& indexed = reading.index[reading.indexAt++];
    std::string_view text;
    if (!IndexedLineText(reading, indexed, text)) return false;
    HistoryScan& scan = reading.lines[indexed.log].scan;
    std::copy(reading.headers[indexed.header].begin(), reading.headers[indexed.header].end(), scan.columns);
    scan.firstLine = indexed.offset == 0;
    if (text.empty()) {
      ++scan.skippedLines;  // a line that went away is one that could not be read
      continue;
    }
    log = indexed.log;
    if (ReadHistoryLine(scan, text, game) == LineKind::Game) return true;
  }
  return false;
}

// The next game of the merge: the earliest of the histories' next games,
// the earlier history first among equal starts.
bool NextMergedGame(HistoryReading& reading, GameEntry& game, uint16_t& log) {
  size_t best = reading.lines.size();
  for (size_t i = 0; i < reading.lines.size(); ++i) {
    if (!reading.aheadRead[i] && !reading.lines[i].ended)
      reading.aheadRead[i] = NextGameOfLog(reading.lines[i], reading.ahead[i], reading.problem);
    if (!reading.problem.empty()) return false;
    if (reading.aheadRead[i] &&
        (best == reading.lines.size() || reading.ahead[i].startInstant < reading.ahead[best].startInstant))
      best = i;
  }
  if (best == reading.lines.size()) return false;
  std::swap(game, reading.ahead[best]);
  reading.aheadRead[best] = false;
  log = uint16_t(best);
  return true;
}

// Whether a game is a line that an earlier history holds too: one given
// already, of the same start, from another history.
bool GivenFromAnother(HistoryReading& reading, const GameEntry& game, uint16_t log) {
  if (game.startInstant != reading.sameStartInstant) {
    reading.sameStart.clear();
    reading.sameStartInstant = game.startInstant;
  }
  for (const HistoryReading::Kept& kept : reading.sameStart)
    if (kept.log != log && kept.started == game.started && kept.name == game.name && kept.score == game.score)
      return true;
  reading.sameStart.push_back(HistoryReading::Kept{game.started, game.name, game.score, log});
  return false;
}

}  // namespace

void StartReading(HistoryReading& reading, StoredFiles& files, GameParts parts, const NameArgument& chosen,
                  bool ordered) {
  reading = HistoryReading();
  reading.files = &files;
  reading.parts = parts;
  reading.chosen = chosen;
  HistoryScan scan;
  scan.parts = parts;
  scan.chosen = chosen;
  scan.keepsLines = parts == GameParts::Whole;  // --csv writes a line read as it is when it can
  reading.lines.resize(files.logs.size());
  for (size_t log = 0; log < files.logs.size(); ++log) StartLines(reading.lines[log], files.logs[log], scan);
  if (!ordered && files.logs.size() <= 1) return;
  bool inOrder = true;
  for (StoredLog& log : files.logs) inOrder = inOrder && LogInOrder(log, reading.problem);
  if (!reading.problem.empty()) return;
  if (inOrder) {
    reading.merging = files.logs.size() > 1;
    reading.ahead.resize(files.logs.size());
    reading.aheadRead.assign(files.logs.size(), false);
    return;
  }
  reading.indexed = true;
  IndexLines(reading);
  for (LogLines& lines : reading.lines) lines.rest = std::string_view();  // no piece held yet
}

bool NextGame(HistoryReading& reading, GameEntry& game) {
  if (!reading.problem.empty()) return false;
  for (;;) {
    uint16_t log = 0;
    bool found;
    if (reading.indexed) {
      found = NextIndexedGame(reading, game, log);
    } else if (reading.merging) {
      found = NextMergedGame(reading, game, log);
    } else {
      found = !reading.lines.empty() && NextGameOfLog(reading.lines[0], game, reading.problem);
    }
    if (!found) {
      for (LogLines& lines : reading.lines) {
        reading.skippedLines += lines.scan.skippedLines;
        lines.scan.skippedLines = 0;
      }
      return false;
    }
    if (reading.files->logs.size() > 1 && GivenFromAnother(reading, game, log)) continue;
    game.sequence = reading.given++;
    return true;
  }
}
