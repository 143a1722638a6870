// A failure at every file operation of a session: the session (a new
// member's two games and the ranking, then dumprec, then loadrec) runs once
// as it should, then again with its N-th file call failing, for every N,
// once with EIO, once with ENOSPC and once killed there.  After each run the
// files are checked from the outside: nothing cut, nothing lost, nothing
// left behind, and the exit code the failure maps to.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Presenter.h"
#include "platform/virtual/Virtual.h"
#include "records/History.h"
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
const char* const OldRanking = "the last ranking\r\n";
const char* const OldDump = "the last dump\r\n";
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
// ranking and last dump, or an empty one, where every file is made anew.
enum class Start { Club, Empty };
void PrintTo(Start start, std::ostream* out) { *out << (start == Start::Club ? "a club" : "an empty directory"); }

void PutOldFiles(Start start) {
  if (start == Start::Empty) return;
  WriteMemberFile(Club);
  WriteWholeFile("keydash.rnk", OldRanking);
  WriteWholeFile("keydash.tmp", OldDump);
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
  if (error == EIO) {
    if (kind == "read") return {161};
    if (kind == "write" || kind == "fsync" || kind == "close") return {160};
    return {162};
  }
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

CleanSession RunClean(Start start) {
  CleanSession clean;
  TempDir directory;
  PutOldFiles(start);
  clean.before = FilesNow();
  for (const Step& step : SessionSteps) {
    auto program = SessionOf(step.name, step.games);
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
Outcome RunFailing(const CleanSession& clean, long n, int error) {
  Outcome outcome;
  long first = 1;
  for (size_t i = 0; i < std::size(SessionSteps); ++i) {
    auto program = SessionOf(SessionSteps[i].name, SessionSteps[i].games);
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
                const std::set<std::string>& memberStates) {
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
  if (!outcome.killed) {
    for (const char* scratch : ScratchNames) EXPECT_FALSE(IsThere(scratch)) << what << ": " << scratch << " left";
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

class FileFailureTest : public ::testing::TestWithParam<std::tuple<Start, int>> {};

TEST_P(FileFailureTest, EveryFileCallOfASessionFailsCleanly) {
  const auto [start, error] = GetParam();
  const CleanSession clean = RunClean(start);
  ASSERT_FALSE(HasFailure());
  const std::vector<std::string>& calls = clean.calls;
  ASSERT_EQ(calls.size(), size_t(clean.callsOfStep[0] + clean.callsOfStep[1] + clean.callsOfStep[2]));
  ASSERT_GE(clean.memberStates.size(), 5u) << "the member file before, and after each write of a game's record";
  for (const std::string& state : clean.memberStates)
    if (state != "-") {
      ASSERT_EQ(state.size() % MemberRecordSize, 0u);
    }
  for (long n = 1; n <= long(calls.size()); ++n) {
    std::string what = "call " + std::to_string(n) + " (" + calls[size_t(n - 1)] + ")";
    TempDir directory;
    PutOldFiles(start);
    Outcome outcome = RunFailing(clean, n, error);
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
    CheckFiles(what, outcome, clean.before, clean.after, clean.memberStates);
  }
  std::printf("[ a session of %zu file calls (%ld, %ld, %ld): as many runs ]\n", calls.size(),
              clean.callsOfStep[0], clean.callsOfStep[1], clean.callsOfStep[2]);
}

INSTANTIATE_TEST_SUITE_P(Failures, FileFailureTest,
                         ::testing::Combine(::testing::Values(Start::Club, Start::Empty),
                                            ::testing::Values(EIO, ENOSPC, 0)),
                         [](const ::testing::TestParamInfo<std::tuple<Start, int>>& info) {
                           int error = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param) == Start::Club ? "Club" : "Empty") +
                                  (error == EIO ? "EIO" : error == ENOSPC ? "ENOSPC" : "Kill");
                         });

}  // namespace
