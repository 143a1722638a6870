#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/virtual/Virtual.h"
#include "records/MemberFile.h"
#include "tests/support/ChildRun.h"
#include "tests/support/Members.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/TempDir.h"
#include "timesound/Clocks.h"

namespace {

// A game's result recorded, the member file closed after it.
void RecordAndClose(int16_t hits, int16_t misses) {
  CheckedFile file;
  RecordGameResult(file, hits, misses, int16_t(hits - misses));
  FileClose(file);
}

MemberRecord Member(const char* name, int16_t games) {
  return MakeMember({.name = name, .registered = "1999- 1- 2", .games = games, .totalHits = games * 100,
                     .totalMisses = games, .bestScore = 99, .recentAverage = 90, .lastScore = 95,
                     .previousScore = 85});
}

std::string FileBytes() { return ReadWholeFile(MemberFileName); }

// "P" and the record number in five digits, blank-padded to 8.
std::string NumberedName(long index) {
  char name[16];
  std::snprintf(name, sizeof name, "P%05ld  ", index);
  return name;
}

// A member file of `count` records, record k named NumberedName(k).
std::string NumberedMembers(long count) {
  std::vector<MemberRecord> records;
  for (long index = 0; index < count; ++index) {
    records.push_back(Member(NumberedName(index).c_str(), int16_t(1 + index % 1000)));
  }
  return PackRecords(records);
}

MemberRecord RecordAt(const std::string& bytes, long index) {
  return UnpackMemberRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + index * MemberRecordSize);
}

// The records of keydash.mem; a length that is not whole records fails.
std::vector<MemberRecord> StoredRecords() { return UnpackRecords(FileBytes()); }

// What the play flow does for a name before the first game.
void LookUp(const char* name) {
  CurrentMember = MemberRecord{};
  CurrentMember.name.Assign(name);
  MemberFound = false;
  OpenMemberFile();
  FindMember();
}

void PlayGame(int16_t hits, int16_t misses) {
  BeginGameRecord(DateStamp());
  RecordAndClose(hits, misses);
}

struct RunOutcome {
  bool exited = false;
  int exitCode = -1;
  std::string standardError;
};

RunOutcome RunHere(const std::function<void()>& program) {
  VirtualRunResult result = VirtualRun(program);
  return RunOutcome{result.exited, result.exitCode, VirtualStandardError()};
}

class MemberFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VirtualReset();
    CurrentMember = MemberRecord{};
    MemberFound = false;
    MemberIndex = 0;
    MemberCount = 0;
    HeldLastScore = 0;
    RecordMessage = String16();
  }
  TempDir directory;
};

TEST_F(MemberFileTest, MissingFileIsCreatedEmptyAndTheFirstGameWritesRecordZero) {
  LookUp("TARO    ");
  EXPECT_TRUE(FileExists(MemberFileName));
  EXPECT_EQ(FileBytes().size(), 0u);
  EXPECT_FALSE(MemberFound);
  EXPECT_EQ(MemberIndex, 0);
  EXPECT_EQ(MemberCount, 1);

  BeginGameRecord(DateStamp());
  std::vector<MemberRecord> stored = StoredRecords();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].name, "TARO    ");
  EXPECT_EQ(stored[0].registered, "2026- 6-15");
  EXPECT_EQ(stored[0].games, 0);
  EXPECT_TRUE(MemberFound);
  EXPECT_EQ(MemberIndex, 0);
  EXPECT_EQ(MemberCount, 1);
}

TEST_F(MemberFileTest, NewMemberIsAppendedAndTheSecondGameRereadsTheStoredRecord) {
  WriteWholeFile(MemberFileName, PackRecords({Member("HANAKO  ", 3), Member("JIRO    ", 4)}));
  LookUp("TARO    ");
  EXPECT_FALSE(MemberFound);
  EXPECT_EQ(MemberIndex, 2);
  EXPECT_EQ(MemberCount, 3);

  PlayGame(130, 10);
  EXPECT_EQ(RecordMessage, "New record!");
  std::vector<MemberRecord> stored = StoredRecords();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].games, 3);
  EXPECT_EQ(stored[1].games, 4);
  EXPECT_EQ(stored[2].games, 1);
  EXPECT_EQ(stored[2].totalHits, 130);
  EXPECT_EQ(stored[2].totalMisses, 10);
  EXPECT_EQ(stored[2].bestScore, 120);
  EXPECT_EQ(FormatFixed(stored[2].recentAverage, 0, 2), "120.00");
  EXPECT_EQ(stored[2].lastScore, 120);
  EXPECT_EQ(stored[2].previousScore, 0);

  CurrentMember.games = 99;  // the copy in memory is not the starting point
  CurrentMember.totalHits = 0;
  BeginGameRecord(DateStamp());
  stored = StoredRecords();
  EXPECT_EQ(stored[2].lastScore, 0);
  EXPECT_EQ(stored[2].games, 1);
  EXPECT_EQ(HeldLastScore, 120);
  RecordAndClose(95, 5);
  stored = StoredRecords();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[2].games, 2);
  EXPECT_EQ(stored[2].totalHits, 225);
  EXPECT_EQ(stored[2].totalMisses, 15);
  EXPECT_EQ(stored[2].bestScore, 120);
  EXPECT_EQ(RecordMessage, "");
  EXPECT_EQ(FormatFixed(stored[2].recentAverage, 0, 2), "105.00");
  EXPECT_EQ(stored[2].lastScore, 90);
  EXPECT_EQ(stored[2].previousScore, 120);
  EXPECT_EQ(stored[2].registered, "2026- 6-15");
}

TEST_F(MemberFileTest, TheLaterOfTwoRecordsOfANameIsFoundAndUpdated) {
  const std::vector<MemberRecord> records = {Member("TARO    ", 5), Member("TAROU   ", 6),
                                             Member("TARO    ", 7), Member("HANAKO  ", 8)};
  WriteWholeFile(MemberFileName, PackRecords(records));
  LookUp("TARO    ");
  EXPECT_TRUE(MemberFound);
  EXPECT_EQ(MemberIndex, 2);
  EXPECT_EQ(MemberCount, 4);
  EXPECT_EQ(CurrentMember.games, 7);

  PlayGame(100, 1);
  std::string before = PackRecords(records), after = FileBytes();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(0, 2 * MemberRecordSize), before.substr(0, 2 * MemberRecordSize));
  EXPECT_EQ(after.substr(3 * MemberRecordSize), before.substr(3 * MemberRecordSize));
  EXPECT_EQ(StoredRecords()[2].games, 8);
  EXPECT_EQ(StoredRecords()[2].bestScore, 99);  // 99 is no new record over 99
  EXPECT_EQ(RecordMessage, "");
}

TEST_F(MemberFileTest, ScoresAtOrBelowTheBestAreNoNewRecord) {
  LookUp("TARO    ");
  PlayGame(10, 15);
  EXPECT_EQ(RecordMessage, "");
  EXPECT_EQ(StoredRecords()[0].bestScore, 0);
  PlayGame(0, 0);
  EXPECT_EQ(RecordMessage, "");
  PlayGame(1, 0);
  EXPECT_EQ(RecordMessage, "New record!");
  EXPECT_EQ(StoredRecords()[0].bestScore, 1);
}

TEST_F(MemberFileTest, AFileEndingInsideARecordIsError100) {
  WriteWholeFile(MemberFileName, PackRecords({Member("HANAKO  ", 3)}) + std::string(5, 'x'));
  RunOutcome outcome = RunHere([] { LookUp("TARO    "); });
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.exitCode, 100);
  EXPECT_EQ(outcome.standardError, "Runtime error 100 at 0001:0004.\n");
}

TEST_F(MemberFileTest, AFileThatMayNotBeWrittenIsError5) {
  WriteWholeFile(MemberFileName, PackRecords({Member("TARO    ", 3)}));
  chmod(MemberFileName, 0444);
  chmod(directory.path.c_str(), 0755);
  ChildRunResult outcome = RunUnprivileged([] { LookUp("TARO    "); });
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.exitCode, 5);
  EXPECT_EQ(outcome.standardError, "Runtime error 005 at 0001:0001.\n");
}

TEST_F(MemberFileTest, ANewMemberInADirectoryThatMayNotBeWrittenIsError5) {
  chmod(directory.path.c_str(), 0555);
  ChildRunResult outcome = RunUnprivileged([] { LookUp("TARO    "); });
  chmod(directory.path.c_str(), 0755);
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.exitCode, 5);
  EXPECT_EQ(outcome.standardError, "Runtime error 005 at 0001:0002.\n");
  EXPECT_FALSE(FileExists(MemberFileName));
}

// Record numbers and the count are not cut to 16 bits: with 70,000 members
// each one is found and updated where it stands, a new one appended.
TEST_F(MemberFileTest, MembersBeyondRecord32767AreFoundAndUpdatedWhereTheyStand) {
  constexpr long Count = 70000;
  const std::string before = NumberedMembers(Count);
  for (long index : {0L, 32767L, 32768L, 40000L, 65535L, 65536L, 69999L}) {
    SCOPED_TRACE(index);
    WriteWholeFile(MemberFileName, before);
    RunOutcome outcome = RunHere([&] {
      LookUp(NumberedName(index).c_str());
      EXPECT_TRUE(MemberFound);
      EXPECT_EQ(MemberIndex, index);
      EXPECT_EQ(MemberCount, Count);
      PlayGame(150, 5);
    });
    EXPECT_FALSE(outcome.exited) << outcome.standardError;
    std::string after = FileBytes();
    ASSERT_EQ(after.size(), before.size());
    const size_t start = size_t(index) * MemberRecordSize, end = start + MemberRecordSize;
    EXPECT_TRUE(after.compare(0, start, before, 0, start) == 0) << "records before it changed";
    EXPECT_TRUE(after.compare(end, std::string::npos, before, end) == 0) << "records after it changed";
    MemberRecord updated = RecordAt(after, index), old = RecordAt(before, index);
    EXPECT_EQ(updated.name.Str(), NumberedName(index));
    EXPECT_EQ(updated.games, old.games + 1);
    EXPECT_EQ(updated.totalHits, old.totalHits + 150);
    EXPECT_EQ(updated.lastScore, 145);
    EXPECT_EQ(updated.previousScore, old.lastScore);
  }

  WriteWholeFile(MemberFileName, before);
  RunOutcome outcome = RunHere([&] {
    LookUp("NEWBIE  ");
    EXPECT_EQ(MemberIndex, Count);
    EXPECT_EQ(MemberCount, Count + 1);
    PlayGame(100, 0);
    EXPECT_EQ(MemberIndex, Count);
    EXPECT_EQ(MemberCount, Count + 1);
  });
  EXPECT_FALSE(outcome.exited) << outcome.standardError;
  std::string after = FileBytes();
  ASSERT_EQ(after.size(), before.size() + MemberRecordSize);
  EXPECT_TRUE(after.compare(0, before.size(), before) == 0) << "a record was overwritten";
  EXPECT_EQ(RecordAt(after, Count).name, "NEWBIE  ");
  EXPECT_EQ(RecordAt(after, Count).games, 1);
}

// A disk that fills up in the middle of a new member's record: the part
// written is taken back before error 101, so the file holds whole records
// only and the next start works.  A file-size limit stands in for the disk
// (its signal ignored, as the game does).
TEST_F(MemberFileTest, ARecordCutShortByAFullDiskIsTakenBackBeforeError101) {
  const std::string before = PackRecords({Member("HANAKO  ", 3), Member("JIRO    ", 4)});
  for (size_t room : {0u, 1u, 22u, 41u}) {
    SCOPED_TRACE(room);
    WriteWholeFile(MemberFileName, before);
    ChildRunResult result = RunInChild(
        [&] {
          std::signal(SIGXFSZ, SIG_IGN);
          rlimit limit{rlim_t(before.size() + room), rlim_t(before.size() + room)};
          return setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        [] {
          LookUp("NEWBIE  ");
          BeginGameRecord(DateStamp());
        });
    ASSERT_TRUE(result.ran);
    EXPECT_EQ(result.exitCode, 101);
    EXPECT_EQ(result.standardError, "Runtime error 101 at 0001:0005.\n");
    EXPECT_EQ(FileBytes(), before);

    RunOutcome next = RunHere([] {
      LookUp("NEWBIE  ");
      PlayGame(100, 0);
      LookUp("HANAKO  ");
      PlayGame(80, 0);
    });
    EXPECT_FALSE(next.exited) << next.standardError;
    std::vector<MemberRecord> stored = StoredRecords();
    if (stored.size() != 3u) {
      ADD_FAILURE() << stored.size() << " whole records, not 3";
      continue;
    }
    EXPECT_EQ(stored[0].games, 4);
    EXPECT_EQ(stored[2].name, "NEWBIE  ");
    EXPECT_EQ(stored[2].games, 1);
  }
}

}  // namespace
