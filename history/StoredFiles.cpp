#include "history/StoredFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>

#include "history/Columns.h"
#include "history/HistoryUpgrade.h"
#include "platform/FileLook.h"
#include "platform/FileReplaceByCopy.h"
#include "records/Import.h"
#include "records/MemberFile.h"

namespace {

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

// The game's own history of a folder, as a holder of the lock finds it:
// when a copy into it is under way (an upgrade in a sticky folder, cut
// short), the marked new file up to its mark instead, as the next game
// will leave it.
void TakeMarkedHistory(CheckedFile& history, const std::string& folder, int64_t& length) {
  std::string scratchPath = folder + "/" + HistoryReplacementName;
  CheckedFile scratch;
  long marked = 0;
  if (!ReplacementOpenMarked(FileId::History, scratchPath.c_str(), scratch, marked)) return;
  FileAbandon(history);
  history = scratch;
  history.name = "";  // read through its descriptor only
  length = marked;
}

// The length of a history as a game leaves it, under the lock the game
// appends under (without a member file no game records there).
int64_t LookUnderLock(CheckedFile* history, const std::string& folder, std::vector<MemberRecord>* members,
                      bool gamesOwn) {
  std::string memberPath = folder + "/" + MemberFileName;
  CheckedFile member;
  std::string reason;
  if (FileOpenToLook(member, FileId::Member, memberPath.c_str(), reason) != FileLookOpen::Opened)
    return history != nullptr ? FileSize(*history) : 0;
  FileLockExclusive(member);  // the game's own protocol: lock, then follow a file renamed into place
  int64_t length = history != nullptr ? FileSize(*history) : 0;
  if (history != nullptr && gamesOwn) TakeMarkedHistory(*history, folder, length);
  if (members != nullptr) ReadMembersUnderLock(member, folder, *members);
  FileClose(member);  // and the lock with it, before the history is read
  return length;
}

// Opens one history into `files` (and the member file beside it when
// `withMembers`); false with `problem` when it cannot be.
// A history named on the command line must be there; keydash.log of the
// directory is only there once a game has been played.
bool OpenOneHistory(const std::string& path, const std::string& shown, bool withMembers, bool named,
                    StoredFiles& files, std::string& problem) {
  StoredLog log;
  log.shown = shown;
  std::string reason;
  FileLookOpen opened = FileOpenToLook(log.file, FileId::History, path.c_str(), reason);
  if (opened == FileLookOpen::Missing && named) {
    problem = "cannot read " + shown + ": " + std::strerror(ENOENT);
    return false;
  }
  if (opened == FileLookOpen::Missing) {
    if (withMembers) LookUnderLock(nullptr, FolderOf(path), &files.members, false);
    return true;
  }
  files.historyFound = true;
  if (opened == FileLookOpen::Refused) {
    problem = "cannot read " + shown + ": " + reason;
    return false;
  }
  bool gamesOwn = path.size() >= std::strlen(HistoryFileName) &&
                  path.compare(path.size() - std::strlen(HistoryFileName), std::string::npos, HistoryFileName) == 0 &&
                  (path.size() == std::strlen(HistoryFileName) || path[path.size() - std::strlen(HistoryFileName) - 1] == '/');
  log.length = LookUnderLock(&log.file, FolderOf(path), withMembers ? &files.members : nullptr, gamesOwn);
  log.file.name = "";  // the path goes with this function; the file is only read through its descriptor
  files.logs.push_back(std::move(log));
  return true;
}

}  // namespace

bool OpenStoredFiles(const std::string& directory, const std::vector<std::string>& logs, StoredFiles& files,
                     std::string& problem, bool withMembers) {
  CloseStoredFiles(files);
  files = StoredFiles();
  // A history of the user's is his file, named from where he is; the
  // game's own is in the folder of its files.
  std::vector<std::string> named = logs.empty() ? std::vector<std::string>{HistoryFileName} : logs;
  for (size_t log = 0; log < named.size(); ++log) {
    std::string path = logs.empty() ? directory + "/" + HistoryFileName : named[log];
    if (!OpenOneHistory(path, named[log], withMembers && log == 0, !logs.empty(), files, problem)) {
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
