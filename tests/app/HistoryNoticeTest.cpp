// Whole sessions whose history cannot be written: the games are played and
// recorded as ever, the exit code is the same, no other file changes, and
// standard error says once, after the hand-back, why the history lacks them.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/virtual/Virtual.h"
#include "history/HistoryAppend.h"
#include "records/MemberFile.h"
#include "tests/support/ChildRun.h"
#include "tests/support/DirectorySnapshot.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/Sessions.h"
#include "tests/support/TempDir.h"

namespace {

// TARO from the command line plays `games` games and sees the ranking; as
// a user without privileges when `unprivileged`.
ChildRunResult Session(int games, bool unprivileged) {
  std::function<void()> program = SessionOf("taro", games);
  return unprivileged ? RunUnprivileged(program) : RunInChild([] { return true; }, program);
}

// The member file and the ranking exist, empty and writable by anyone, so
// that a directory that may not be written still lets the game play.
void MemberFileAndRanking() {
  WriteWholeFile(MemberFileName, "");
  WriteWholeFile("keydash.rnk", "");
  chmod(MemberFileName, 0666);
  chmod("keydash.rnk", 0666);
}

struct Unwritable {
  const char* what;
  std::function<void()> prepare;  // in the directory, after MemberFileAndRanking
  bool readOnlyDirectory;
  int games;
  const char* notice;
};

std::ostream& operator<<(std::ostream& out, const Unwritable& c) { return out << c.what; }

class UnwritableHistory : public ::testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableHistory, SaysSoOnceAndChangesNothingElse) {
  const Unwritable& c = GetParam();
  // The same session where the history can be written.
  std::string member, ranking;
  {
    TempDir control;
    MemberFileAndRanking();
    ChildRunResult run = Session(c.games, false);
    ASSERT_TRUE(run.ran);
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.standardError, "");
    member = ReadWholeFile(MemberFileName);
    ranking = ReadWholeFile("keydash.rnk");
    ASSERT_EQ(UnpackRecords(member).at(0).games, c.games);
  }
  std::string expected;
  {
    TempDir same;
    c.prepare();
    WriteWholeFile(MemberFileName, member);
    WriteWholeFile("keydash.rnk", ranking);
    expected = DirectorySnapshot(same.path);
  }
  TempDir dir;
  MemberFileAndRanking();
  c.prepare();
  chmod(dir.path.c_str(), c.readOnlyDirectory ? 0555 : 0755);
  ChildRunResult run = Session(c.games, c.readOnlyDirectory);
  chmod(dir.path.c_str(), 0755);
  ASSERT_TRUE(run.ran);
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardError, c.notice);
  EXPECT_EQ(DirectorySnapshot(dir.path), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Histories, UnwritableHistory,
    ::testing::Values(Unwritable{"ReadOnlyDirectory", [] {}, true, 1,
                                 "keydash: game not kept in keydash.log: Permission denied\n"},
                      Unwritable{"LogIsADirectory", [] { mkdir(HistoryFileName, 0755); }, false, 2,
                                 "keydash: 2 games not kept in keydash.log: keydash.log is a directory\n"}),
    [](const ::testing::TestParamInfo<Unwritable>& info) { return std::string(info.param.what); });

// A run-time error later on (the ranking may not be created either) keeps
// its exit code and its report; the notice follows the report.
TEST(HistoryNotice, FollowsARunTimeErrorReport) {
  TempDir dir;
  WriteWholeFile(MemberFileName, "");
  chmod(MemberFileName, 0666);
  chmod(dir.path.c_str(), 0555);
  ChildRunResult run = Session(1, true);
  chmod(dir.path.c_str(), 0755);
  ASSERT_TRUE(run.ran);
  EXPECT_EQ(run.exitCode, 5);
  EXPECT_EQ(run.standardError,
            "Runtime error 005 at 0002:0002.\nkeydash: game not kept in keydash.log: Permission denied\n");
}

// The dump and the rebuild of the member file never read or write it.
TEST(HistoryNotice, ServiceModesLeaveTheHistoryAlone) {
  TempDir dir;
  WriteWholeFile(MemberFileName, "");
  WriteWholeFile(HistoryFileName, "kept as it is");
  for (const char* service : {"dumprec", "loadrec"}) {
    VirtualRunResult run = VirtualRun(SessionOf(service, 0));
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    EXPECT_EQ(run.exitCode, 0) << service;
    EXPECT_EQ(VirtualStandardError(), "") << service;
  }
  EXPECT_EQ(ReadWholeFile(HistoryFileName), "kept as it is");
  EXPECT_TRUE(FileExists("keydash.tmp"));
}

}  // namespace
