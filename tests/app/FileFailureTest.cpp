// A failure at every file operation of a session: the session (a new
// member's two games and the ranking, then dumprec, then loadrec) runs once
// as it should, then again with its N-th file call failing, for every N,
// once with EIO, once with ENOSPC and once killed there.  After each run the
// files are checked from the outside: nothing cut, nothing lost, nothing
// left behind, and the exit code the failure maps to.
// In a folder with the sticky bit, where the club's files are another
// member's and are replaced by copying, they are checked as the next holder
// of the member file's lock finds them, the one who finishes a copy a run
// left half made; and after him nothing is copied again.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Files.h"
#include "platform/Presenter.h"
#include "platform/virtual/Virtual.h"
#include "history/HistoryAppend.h"
#include "history/StoredFiles.h"
#include "records/MemberFile.h"
#include "tests/support/Members.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/Sessions.h"
#include "tests/support/TempDir.h"

namespace {

struct Step {
  const char* name;
  int games;
};
const Step SessionSteps[] = {{"taro", 2}, {"dumprec", 0}, {"loadrec", 0}};

const std::vector<MemberRecord> Club = {
    MakeMember({.name = "HANAKO  ", .registered = "2001- 2- 3", .games = 3, .totalHits = 700, .bestScore = 250,
                .recentAverage = 85.333333333333}),
    MakeMember({.name = "JIRO    ", .registered = "1999-12-31", .games = 40, .totalHits = 9000,
                .totalMisses = 300, .bestScore = 280, .recentAverage = 230.5, .lastScore = 231})};
// Longer than the session's new ones, so that one copied half over them
// shows.
std::string Repeated(const char* line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}
const std::string OldRanking = Repeated("the last ranking\r\n", 400);
const std::string OldDump = Repeated("the last dump\r\n", 400);
const std::string OldBackup = Repeated("the member file before the last import\r\n", 200);
const char* const ScratchNames[] = {"keydash.rnk.new", "keydash.tmp.new", "keydash.new", "keydash.bak.new"};

// Every file of the game, or "-" for one that is not there.
struct Files {
  std::string members, history, ranking, dump, backup;
};

// Looked at past the file calls, so that looking counts none.
bool IsThere(const char* name) {
  std::error_code error;
  return std::filesystem::symlink_status(name, error).type() != std::filesystem::file_type::not_found;
}

std::string FileOrDash(const char* name) { return IsThere(name) ? ReadWholeFile(name) : "-"; }

Files FilesNow() {
  return {FileOrDash(MemberFileName), FileOrDash(HistoryFileName), FileOrDash("keydash.rnk"),
          FileOrDash("keydash.tmp"), FileOrDash("keydash.bak")};
}

// Where the session starts: a club's directory with its member file, last
// ranking and last dump, or an empty one, where every file is made anew; or
// a club's folder with the sticky bit, where those files and the backup of
// an import are another member's, and maybe also what his killed session
// left under the names of the new files.
struct Start {
  const char* what;
  bool club = false;       // the member file, a ranking and a dump are there
  bool backup = false;     // and keydash.bak
  bool sticky = false;     // they are another member's, in a sticky folder
  bool leftovers = false;  // and so are half-written new files beside them
};
const Start ClubStart{"Club", true}, EmptyStart{"Empty"};
const Start StickyClubStart{"StickyClub", true, true, true};
const Start StickyLeftoversStart{"StickyLeftovers", true, true, true, true};
void PrintTo(const Start& start, std::ostream* out) { *out << start.what; }

// The files of another member, as they were made.
using OthersFiles = std::vector<VirtualFile>;

OthersFiles PutOldFiles(const Start& start) {
  if (!start.club) return {};
  WriteMemberFile(Club);
  WriteWholeFile("keydash.rnk", OldRanking);
  WriteWholeFile("keydash.tmp", OldDump);
  if (start.backup) WriteWholeFile("keydash.bak", OldBackup);
  if (start.leftovers) {
    for (const char* scratch : ScratchNames) WriteWholeFile(scratch, "half a new file");
  }
  if (!start.sticky) return {};
  std::vector<std::string> names = {MemberFileName, HistoryFileName, "keydash.rnk", "keydash.tmp", "keydash.bak"};
  names.insert(names.end(), std::begin(ScratchNames), std::end(ScratchNames));
  return VirtualFilesNamed(names);
}

// The program of a step, where the files `others` are another member's.
std::function<void()> StepProgram(const Step& step, const OthersFiles& others) {
  auto program = SessionOf(step.name, step.games);
  VirtualFilesOfAnotherMember(others);
  return program;
}

// The next holder of the member file's lock: he takes it, and lets it go;
// his call `n` fails with `error`, or kills him when `error` is 0.
VirtualRunResult HoldTheLock(const OthersFiles& others, long n = 0, int error = 0) {
  FreshProgram();
  VirtualFilesOfAnotherMember(others);
  if (n > 0 && error == 0) VirtualKillAtDiskCall(n);
  if (n > 0 && error != 0) VirtualFailDiskCall(n, error);
  VirtualRunResult run = VirtualRun([] {
    CheckedFile members;
    OpenMemberFileLocked(members);
    FileClose(members);
  });
  VirtualCloseDiskFiles();
  return run;
}

// The same without a failure: it must go through.
void TakeTheLock(const OthersFiles& others, const std::string& what) {
  VirtualRunResult run = HoldTheLock(others);
  EXPECT_FALSE(run.exited) << what << ": the next holder of the lock: " << VirtualStandardError() << run.failure;
}

// Whether `name` is still the file of another member it was at the start.
bool IsOthersFile(const char* name, const OthersFiles& others) {
  for (const VirtualFile& file : VirtualFilesNamed({name}))
    for (const VirtualFile& other : others)
      if (file.device == other.device && file.inode == other.inode) return true;
  return false;
}

// The lines of a text ending in "\n"; a last line without one fails.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start + 1));
  EXPECT_EQ(start, text.size()) << "a line cut short";
  return lines;
}

// TARO's games in the member file bytes (0 without his record).
int GamesOfTaro(const std::string& members) {
  if (members == "-") return 0;
  for (const MemberRecord& record : UnpackRecords(members))
    if (record.name == "TARO    ") return record.games;
  return 0;
}

// How a run ended, and how far the session got.
struct Outcome {
  int exitCode = 0;
  std::string standardError;
  bool killed = false;
  bool handedBack = true;
  std::string stuck;
};

// The exit codes a failure of this call may end the program with: the DOS
// numbers of platform/Files.h for that kind of call.
std::set<int> CodesFor(const std::string& call, int error) {
  std::string kind = call.substr(0, call.find(' '));
  bool opening = kind == "open" || kind == "rename" || kind == "unlink";
  // A new file's create reports 5 for the name still taken when the
  // removal of a leftover there fails, and its own error when the emptying
  // of another member's leftover, to be used instead, fails.
  bool creating = kind == "unlink" || kind == "ftruncate";
  if (error == EIO) {
    if (kind == "read" || kind == "pread") return {161};
    if (kind == "write" || kind == "fsync" || kind == "close") return {160};
    if (creating) return {kind == "unlink" ? 5 : 160, 162};  // a file cut to its length: 160
    return {162};
  }
  if (creating) return {5, 101};
  if (opening) return {5};
  if (kind == "fstat" || kind == "stat" || kind == "lstat") return {5, 101};  // an open's check, or a size's
  return {101};
}

// The session once without a failure: its calls, their number in each
// step, every state of the member file between two calls, and the files
// before and after.
struct CleanSession {
  std::vector<std::string> calls;
  std::vector<long> callsOfStep;
  std::set<std::string> memberStates;
  Files before, after;
};

CleanSession RunClean(const Start& start) {
  CleanSession clean;
  TempDir directory;
  const OthersFiles others = PutOldFiles(start);
  clean.before = FilesNow();
  for (const Step& step : SessionSteps) {
    auto program = StepProgram(step, others);
    VirtualLogDiskCalls(true);
    VirtualWatchDiskCalls([&clean] { clean.memberStates.insert(FileOrDash(MemberFileName)); });
    VirtualRunResult run = VirtualRun(program);
    EXPECT_EQ(run.exitCode, 0) << step.name << run.failure;
    EXPECT_EQ(VirtualStandardError(), "") << step.name;
    clean.callsOfStep.push_back(VirtualDiskCallCount());
    clean.calls.insert(clean.calls.end(), VirtualDiskCallLog().begin(), VirtualDiskCallLog().end());
  }
  VirtualWatchDiskCalls(nullptr);
  clean.after = FilesNow();
  clean.memberStates.insert(clean.after.members);
  return clean;
}

// The session with call `n` (counted over the whole session, from 1)
// failing with `error`, or killed there when `error` is 0; the steps after
// one that ends otherwise than with 0 are not run.
Outcome RunFailing(const CleanSession& clean, long n, int error, const OthersFiles& others) {
  Outcome outcome;
  long first = 1;
  for (size_t i = 0; i < std::size(SessionSteps); ++i) {
    auto program = StepProgram(SessionSteps[i], others);
    long local = n - first + 1;
    bool here = local >= 1 && local <= clean.callsOfStep[i];
    if (here && error == 0) VirtualKillAtDiskCall(local);
    if (here && error != 0) VirtualFailDiskCall(local, error);
    VirtualRunResult run = VirtualRun(program);
    VirtualCloseDiskFiles();  // what the end of the process closes
    outcome.exitCode = run.exitCode;
    outcome.standardError += VirtualStandardError();
    outcome.killed = here && error == 0;
    outcome.handedBack = !PresenterIsOpen();
    outcome.stuck = run.failure;
    if (!run.exited || run.exitCode != 0) break;
    first += clean.callsOfStep[i];
  }
  return outcome;
}

// What the session leaves, checked from the outside.
void CheckFiles(const std::string& what, const Outcome& outcome, const Files& before, const Files& after,
                const std::set<std::string>& memberStates, bool sticky, const OthersFiles& others) {
  Files now = FilesNow();
  if (now.members != "-") {
    EXPECT_EQ(now.members.size() % MemberRecordSize, 0u) << what;
  }
  EXPECT_TRUE(memberStates.count(now.members)) << what << ": the member file is none of the session's states";
  // The history: the header and the lines of the games the member file holds.
  std::vector<std::string> logged = now.history == "-" ? std::vector<std::string>{} : Lines(now.history);
  std::vector<std::string> all = Lines(after.history);
  if (!logged.empty()) {
    EXPECT_EQ(logged.front(), all.front()) << what;
  }
  int lines = logged.empty() ? 0 : int(logged.size()) - 1;
  EXPECT_LE(lines, GamesOfTaro(now.members)) << what << ": a line for a game the member file lacks";
  for (int i = 1; i <= lines; ++i)
    EXPECT_TRUE(std::find(all.begin() + 1, all.end(), logged[size_t(i)]) != all.end()) << what << " line " << i;
  // Each file replaced whole is the old one or the new one.
  EXPECT_TRUE(now.ranking == before.ranking || now.ranking == after.ranking) << what << ": keydash.rnk";
  EXPECT_TRUE(now.dump == before.dump || now.dump == after.dump) << what << ": keydash.tmp";
  EXPECT_TRUE(now.backup == before.backup || now.backup == after.backup) << what << ": keydash.bak";
  // In a sticky folder a new file may stay when it may not be removed
  // (another member's), or when its removal failed once it was emptied.
  if (!outcome.killed) {
    for (const char* scratch : ScratchNames) {
      bool kept = IsOthersFile(scratch, others) || (sticky && ReadWholeFile(scratch).empty());
      EXPECT_TRUE(!IsThere(scratch) || kept) << what << ": " << scratch << " left";
    }
  }
  // A run that carried on did all the session does; only history lines may
  // be missing, and then it says so.
  if (outcome.exitCode == 0) {
    EXPECT_EQ(now.members, after.members) << what;
    EXPECT_EQ(now.ranking, after.ranking) << what;
    EXPECT_EQ(now.dump, after.dump) << what;
    EXPECT_EQ(now.backup, after.backup) << what;
    bool complete = now.history == after.history;
    EXPECT_EQ(outcome.standardError.find("not kept in keydash.log") != std::string::npos, !complete) << what;
  }
}

// No copy is left to be made again over what comes later: each file the
// test writes now stays as written past the next holder of the lock.
void CheckNothingIsCopiedAgain(const std::string& what, const OthersFiles& others) {
  const std::string members = PackRecords({Taro()});
  WriteWholeFile(MemberFileName, members);
  for (const char* name : {"keydash.rnk", "keydash.tmp", "keydash.bak"}) WriteWholeFile(name, "written later");
  TakeTheLock(others, what);
  EXPECT_EQ(ReadWholeFile(MemberFileName), members) << what << ": copied again over keydash.mem";
  for (const char* name : {"keydash.rnk", "keydash.tmp", "keydash.bak"})
    EXPECT_EQ(ReadWholeFile(name), "written later") << what << ": copied again over " << name;
}

class FileFailureTest : public ::testing::TestWithParam<std::tuple<Start, int>> {};

TEST_P(FileFailureTest, EveryFileCallOfASessionFailsCleanly) {
  const auto [start, error] = GetParam();
  const CleanSession clean = RunClean(start);
  ASSERT_FALSE(HasFailure());
  // In the sticky folder the session ends as in a folder without the bit,
  // and every file is one the folder without it could hold.
  const CleanSession plain = start.sticky ? RunClean(Start{start.what, start.club, start.backup}) : clean;
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(clean.after.members, plain.after.members);
  EXPECT_EQ(clean.after.history, plain.after.history);
  EXPECT_EQ(clean.after.ranking, plain.after.ranking);
  EXPECT_EQ(clean.after.dump, plain.after.dump);
  EXPECT_EQ(clean.after.backup, plain.after.backup);
  const std::vector<std::string>& calls = clean.calls;
  ASSERT_EQ(calls.size(), size_t(clean.callsOfStep[0] + clean.callsOfStep[1] + clean.callsOfStep[2]));
  ASSERT_GE(plain.memberStates.size(), 5u) << "the member file before, and after each write of a game's record";
  for (const std::string& state : plain.memberStates)
    if (state != "-") {
      ASSERT_EQ(state.size() % MemberRecordSize, 0u);
    }
  for (long n = 1; n <= long(calls.size()); ++n) {
    std::string what = "call " + std::to_string(n) + " (" + calls[size_t(n - 1)] + ")";
    TempDir directory;
    const OthersFiles others = PutOldFiles(start);
    Outcome outcome = RunFailing(clean, n, error, others);
    ASSERT_TRUE(outcome.stuck.empty()) << what << ": " << outcome.stuck;
    if (error == 0) {
      EXPECT_TRUE(outcome.killed) << what;
      EXPECT_EQ(outcome.exitCode, 128 + SIGKILL) << what;
    } else {
      EXPECT_TRUE(outcome.handedBack) << what;
      if (outcome.exitCode != 0) {
        EXPECT_TRUE(CodesFor(calls[size_t(n - 1)], error).count(outcome.exitCode))
            << what << " ended with " << outcome.exitCode << ": " << outcome.standardError;
        char report[32];
        std::snprintf(report, sizeof report, "Runtime error %03d at ", outcome.exitCode);
        EXPECT_EQ(outcome.standardError.rfind(report, 0), 0u) << what << ": " << outcome.standardError;
      }
    }
    if (start.sticky) TakeTheLock(others, what);
    CheckFiles(what, outcome, plain.before, plain.after, plain.memberStates, start.sticky, others);
    if (start.sticky) CheckNothingIsCopiedAgain(what, others);
  }
  std::printf("[ a session of %zu file calls (%ld, %ld, %ld): as many runs ]\n", calls.size(),
              clean.callsOfStep[0], clean.callsOfStep[1], clean.callsOfStep[2]);
}

INSTANTIATE_TEST_SUITE_P(Failures, FileFailureTest,
                         ::testing::Combine(::testing::Values(ClubStart, EmptyStart, StickyClubStart,
                                                              StickyLeftoversStart),
                                            ::testing::Values(EIO, ENOSPC, 0)),
                         [](const ::testing::TestParamInfo<std::tuple<Start, int>>& info) {
                           int error = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).what) +
                                  (error == EIO ? "EIO" : error == ENOSPC ? "ENOSPC" : "Kill");
                         });

// An import in a sticky folder over another member's member file and
// backup, from a dump of fewer records than the member file holds, so that
// a copy half made over it shows.
const std::vector<MemberRecord> ClubBeforeImport = {Club[0], Club[1], Taro()};

OthersFiles PutImportFiles() {
  WriteMemberFile(ClubBeforeImport);
  WriteWholeFile("keydash.tmp", std::string(TaroDumpLine) + "\r\n");
  WriteWholeFile("keydash.bak", OldBackup);
  return VirtualFilesNamed({MemberFileName, "keydash.tmp", "keydash.bak"});
}

// The import's file calls, logged, and the member file it makes.
struct CleanImport {
  std::vector<std::string> calls;
  std::string members;
};

CleanImport RunCleanImport() {
  CleanImport clean;
  TempDir directory;
  const OthersFiles others = PutImportFiles();
  auto program = StepProgram({"loadrec", 0}, others);
  VirtualLogDiskCalls(true);
  VirtualRunResult run = VirtualRun(program);
  EXPECT_EQ(run.exitCode, 0) << run.failure << VirtualStandardError();
  clean.calls = VirtualDiskCallLog();
  clean.members = ReadWholeFile(MemberFileName);
  EXPECT_EQ(UnpackRecords(clean.members).size(), 1u);
  EXPECT_EQ(ReadWholeFile("keydash.bak"), PackRecords(ClubBeforeImport));
  return clean;
}

// Killed or failing at any call, the import leaves the member file and the
// backup old or new as the next holder of the lock finds them, the new
// member file only with the old one in keydash.bak.
TEST(StickyFolderImport, EveryCallOfTheCopyLeavesTheFilesOldOrNew) {
  const CleanImport clean = RunCleanImport();
  ASSERT_FALSE(HasFailure());
  const std::string oldMembers = PackRecords(ClubBeforeImport);
  for (int error : {EIO, 0}) {
    for (long n = 1; n <= long(clean.calls.size()); ++n) {
      std::string what = "call " + std::to_string(n) + " (" + clean.calls[size_t(n - 1)] + ")" +
                         (error == 0 ? " killed" : " failing");
      TempDir directory;
      const OthersFiles others = PutImportFiles();
      auto program = StepProgram({"loadrec", 0}, others);
      if (error == 0) VirtualKillAtDiskCall(n);
      if (error != 0) VirtualFailDiskCall(n, error);
      VirtualRunResult run = VirtualRun(program);
      VirtualCloseDiskFiles();
      ASSERT_TRUE(run.failure.empty()) << what << ": " << run.failure;
      TakeTheLock(others, what);
      std::string members = ReadWholeFile(MemberFileName), backup = ReadWholeFile("keydash.bak");
      EXPECT_TRUE(members == oldMembers || members == clean.members) << what << ": keydash.mem";
      EXPECT_TRUE(backup == OldBackup || backup == oldMembers) << what << ": keydash.bak";
      if (members == clean.members) {
        EXPECT_EQ(backup, oldMembers) << what;
      }
      CheckNothingIsCopiedAgain(what, others);
    }
  }
}

// The member records as keydash-stats reads them: under the lock, which it
// takes and gives back without writing anything.
std::string MembersTheViewerReads() {
  std::vector<MemberRecord> members;
  FreshProgram();
  VirtualRunResult run = VirtualRun([&] {
    StoredFiles files;
    std::string problem;
    EXPECT_TRUE(OpenStoredFiles(".", {}, files, problem)) << problem;
    members = files.members;
    CloseStoredFiles(files);
  });
  VirtualCloseDiskFiles();
  EXPECT_TRUE(run.failure.empty()) << run.failure;
  return PackRecords(members);
}

// keydash-stats finishes no copy: killed at any call of an import's copy,
// and before any game takes the lock, the member records the viewer reads
// are the old ones or the new ones, whole; while the member file is half
// copied, they come from the marked new file, as the copy will leave them.
TEST(StickyFolderImport, TheViewerReadsTheMembersOldOrNewAtEveryCallOfTheCopy) {
  const CleanImport clean = RunCleanImport();
  ASSERT_FALSE(HasFailure());
  const std::string oldMembers = PackRecords(ClubBeforeImport);
  int halfCopied = 0;
  for (long n = 1; n <= long(clean.calls.size()); ++n) {
    std::string what = "killed at call " + std::to_string(n) + " (" + clean.calls[size_t(n - 1)] + ")";
    TempDir directory;
    const OthersFiles others = PutImportFiles();
    auto program = StepProgram({"loadrec", 0}, others);
    VirtualKillAtDiskCall(n);
    VirtualRun(program);
    VirtualCloseDiskFiles();
    std::string onDisk = ReadWholeFile(MemberFileName);
    std::string read = MembersTheViewerReads();
    EXPECT_TRUE(read == oldMembers || read == clean.members) << what;
    if (onDisk != oldMembers && onDisk != clean.members) {
      ++halfCopied;
      EXPECT_EQ(read, clean.members) << what << ": the member file half copied";
    }
    EXPECT_EQ(ReadWholeFile(MemberFileName), onDisk) << what << ": the viewer wrote nothing";
  }
  EXPECT_GT(halfCopied, 0) << "no kill left the member file half copied";
}

// A copy into the member file that a kill cut short is finished by the
// next holder of the lock; killed or failing at any call of his, he leaves
// it for the one after him, and nothing is lost.
TEST(StickyFolderImport, EveryCallOfFinishingACopyLeavesItToBeFinished) {
  const CleanImport clean = RunCleanImport();
  ASSERT_FALSE(HasFailure());
  const std::string oldMembers = PackRecords(ClubBeforeImport);
  // The kill that cuts it short: after the new records are written over
  // the old ones, before the member file is cut to their length.
  auto cut = std::find(clean.calls.begin(), clean.calls.end(), std::string("ftruncate ") + MemberFileName);
  ASSERT_NE(cut, clean.calls.end());
  const long killAt = long(cut - clean.calls.begin()) + 1;
  auto cutShort = [&] {
    const OthersFiles others = PutImportFiles();
    auto program = StepProgram({"loadrec", 0}, others);
    VirtualKillAtDiskCall(killAt);
    VirtualRun(program);
    VirtualCloseDiskFiles();
    return others;
  };
  std::vector<std::string> calls;
  {
    TempDir directory;
    const OthersFiles others = cutShort();
    std::string members = ReadWholeFile(MemberFileName);
    ASSERT_NE(members, oldMembers);
    ASSERT_NE(members, clean.members) << "the member file half copied";
    FreshProgram();
    VirtualFilesOfAnotherMember(others);
    VirtualLogDiskCalls(true);
    VirtualRun([] {
      CheckedFile file;
      OpenMemberFileLocked(file);
      FileClose(file);
    });
    calls = VirtualDiskCallLog();
    VirtualCloseDiskFiles();
    ASSERT_EQ(ReadWholeFile(MemberFileName), clean.members);
  }
  for (int error : {EIO, ENOSPC, 0}) {
    for (long n = 1; n <= long(calls.size()); ++n) {
      std::string what = "call " + std::to_string(n) + " (" + calls[size_t(n - 1)] + ")" +
                         (error == 0 ? " killed" : error == EIO ? " EIO" : " ENOSPC");
      TempDir directory;
      const OthersFiles others = cutShort();
      VirtualRunResult run = HoldTheLock(others, n, error);
      ASSERT_TRUE(run.failure.empty()) << what << ": " << run.failure;
      if (error == 0) {
        EXPECT_EQ(run.exitCode, 128 + SIGKILL) << what;
      } else if (run.exited) {
        EXPECT_TRUE(CodesFor(calls[size_t(n - 1)], error).count(run.exitCode))
            << what << " ended with " << run.exitCode << ": " << VirtualStandardError();
      }
      TakeTheLock(others, what);
      EXPECT_EQ(ReadWholeFile(MemberFileName), clean.members) << what;
      EXPECT_EQ(ReadWholeFile("keydash.bak"), oldMembers) << what;
      CheckNothingIsCopiedAgain(what, others);
    }
  }
}

}  // namespace
