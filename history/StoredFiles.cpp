#include "stats/StoredFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "platform/FileLook.h"
#include "records/History.h"
#include "records/MemberFile.h"

namespace {

constexpr size_t PieceBytes = size_t(1) << 18;          // one read of a history
constexpr size_t MemberPieceRecords = 1560;             // one read of the member file, about 64 KiB
constexpr int64_t LeastGameLineBytes = 158;              // 11 fields: the date, 60 counts, 10 commas, the line end

// The folder a path names a file in.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The records of the open member file, the last of each name kept.
void ReadMembers(CheckedFile& file, std::vector<MemberRecord>& members) {
  std::unordered_map<std::string, size_t> byName;
  std::vector<uint8_t> bytes(MemberPieceRecords * MemberRecordSize);
  int64_t at = 0;
  std::string reason;
  for (;;) {
    size_t got = 0;
    if (!FileLookRead(file, at, bytes.data(), bytes.size(), got, reason)) return;
    for (size_t record = 0; record + MemberRecordSize <= got; record += MemberRecordSize) {
      MemberRecord member = UnpackMemberRecord(bytes.data() + record);
      auto [found, added] = byName.emplace(member.name.Str(), members.size());
      if (added) members.push_back(member);
      else members[found->second] = member;
    }
    if (got < bytes.size()) return;  // the end, or a partial last record
    at += int64_t(got);
  }
}

// Under the lock of the member file in `folder`: the length of the open
// `history` (when there is one) and that file's records (when `members` is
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
  if (members != nullptr) ReadMembers(member, *members);
  FileClose(member);  // and the lock with it, before the history is read
  return length;
}

// Room for the games of a whole history of `length` bytes, judged by the
// `gamesRead` games of its first `bytesRead` bytes, and an eighth more: so
// the list of games is seldom moved as it grows (holding it twice while it
// moves).  Never more than the history could hold.
void ReserveGames(std::vector<GameEntry>& games, size_t gamesRead, int64_t bytesRead, int64_t length) {
  if (gamesRead == 0 || bytesRead <= 0) return;
  double expected = double(gamesRead) * double(length) / double(bytesRead) * 1.125;
  double most = double(length / LeastGameLineBytes + 1);
  games.reserve(games.size() + size_t(std::min(expected, most)));
}

// Reads one history into `files`; false with `problem` when it cannot be.
// A history named on the command line must be there; keydash.log of the
// directory is only there once a game has been played.
bool ReadOneHistory(const std::string& path, const std::string& shown, bool first, bool named, StoredFiles& files,
                    std::string& problem) {
  CheckedFile history;
  std::string reason;
  FileLookOpen opened = FileOpenToLook(history, FileId::History, path.c_str(), reason);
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
  int64_t length = LookUnderLock(&history, FolderOf(path), first ? &files.members : nullptr);
  HistoryScan scan;
  std::vector<char> piece(PieceBytes);
  for (int64_t at = 0; at < length;) {
    size_t got = 0;
    size_t want = size_t(std::min<int64_t>(length - at, int64_t(piece.size())));
    if (!FileLookRead(history, at, piece.data(), want, got, reason)) {
      FileAbandon(history);
      problem = "cannot read " + shown + ": " + reason;
      return false;
    }
    if (got == 0) break;  // cut shorter meanwhile: what was there is read
    size_t gamesBefore = files.history.games.size();
    ScanHistoryBytes(scan, files.history, std::string_view(piece.data(), got));
    if (at == 0 && int64_t(got) < length)
      ReserveGames(files.history.games, files.history.games.size() - gamesBefore, int64_t(got), length);
    at += int64_t(got);
  }
  EndHistoryScan(scan, files.history);
  FileAbandon(history);  // read only: nothing to flush
  ++files.historiesRead;
  return true;
}

// Whether two games are one line found in two histories.
bool SameLine(const GameEntry& a, const GameEntry& b) {
  return a.started == b.started && a.name == b.name && a.score == b.score;
}

// The games in the order they started, a line of a later history dropped
// where an earlier one holds it.
void MergeHistories(std::vector<GameEntry>& games, std::vector<uint32_t>& logOf) {
  OrderGames(games, logOf);
  size_t kept = 0, group = 0;  // games[group..kept) share the start of the game under way
  for (size_t i = 0; i < games.size(); ++i) {
    if (kept > group && games[group].startInstant != games[i].startInstant) group = kept;
    bool twice = false;
    for (size_t k = group; k < kept && !twice; ++k) twice = logOf[k] != logOf[i] && SameLine(games[k], games[i]);
    if (twice) continue;
    if (kept != i) {
      games[kept] = std::move(games[i]);
      logOf[kept] = logOf[i];
    }
    ++kept;
  }
  games.resize(kept);
}

}  // namespace

bool ReadStoredFiles(const std::string& directory, const std::vector<std::string>& logs, StoredFiles& files,
                     std::string& problem) {
  files = StoredFiles();
  // A history of the user's is his file, named from where he is; the
  // game's own is in the folder of its files.
  std::vector<std::string> named = logs.empty() ? std::vector<std::string>{HistoryFileName} : logs;
  std::vector<uint32_t> logOf;
  for (size_t log = 0; log < named.size(); ++log) {
    std::string path = logs.empty() ? directory + "/" + HistoryFileName : named[log];
    if (!ReadOneHistory(path, named[log], log == 0, !logs.empty(), files, problem)) return false;
    if (named.size() > 1) logOf.resize(files.history.games.size(), uint32_t(log));
  }
  if (named.size() > 1) {
    MergeHistories(files.history.games, logOf);
  } else {
    OrderGames(files.history.games);
  }
  return true;
}
