// The race file as racers share it: entering a race (joining the lobby
// open there, or opening a new race in place of anything else), reading
// the others' lanes, and who is out.  The other racers are scripted
// (tests/support/RaceScript.h); the files are real, in a folder of the
// test's own.

#include "records/RaceFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/Idle.h"
#include "platform/virtual/Virtual.h"
#include "records/MemberFile.h"
#include "tests/support/RaceScript.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualFixture.h"

namespace {

std::string Lane(const std::string& name, char state, int64_t beat, int hits = 0) {
  return RaceSlotText("LANE " + std::string(1, state) + " " + std::to_string(beat) + " " + std::to_string(hits) +
                      " " + std::to_string(hits) + " 0 " + (state == 'F' ? "T" : "-") + " " + name);
}

// Virtual time passes by `micros`, scripted events and all.
void Wait(int64_t micros) {
  VirtualRun([micros] {
    int64_t end = VirtualNow() + micros;
    while (VirtualNow() < end) Idle();
  });
}

class RaceFileTest : public VirtualTest {
 protected:
  TempDir dir;
  std::string reason;

  RaceEntry Enter(const char* name) {
    RaceEntry entry = RaceEntry::Failed;
    VirtualRunResult run = VirtualRun([&] { entry = EnterRace(String8(name), reason); });
    EXPECT_FALSE(run.exited) << VirtualStandardError();
    return entry;
  }
  void TearDown() override { CloseRace(); }
};

// The first racer opens the race: its slot and his lane, nothing beside.
TEST_F(RaceFileTest, TheFirstRacerOpensTheRace) {
  ASSERT_EQ(Enter("TARO    "), RaceEntry::Opened);
  EXPECT_EQ(OwnLane, 0);
  std::string file = ReadWholeFile(RaceFileName);
  ASSERT_EQ(file.size(), size_t(2 * RaceSlotSize));
  int64_t now = RaceClockCentis();
  EXPECT_EQ(file.substr(0, 2 * RaceSlotSize),
            RaceSlotText("KEYDASH-RACE 1 " + std::to_string(now / 100) + " " + std::to_string(now / 100) +
                         " 0 0000000001352966") +
                Lane("TARO", 'W', now));
  EXPECT_EQ(access(RaceScratchName, F_OK), -1);
}

// A newcomer joins the open lobby after its last lane, and the latest join
// moves to now; the lanes there are untouched.
TEST_F(RaceFileTest, ANewcomerJoinsTheOpenLobby) {
  OpenRaceAs("HANAKO", 77);
  Wait(500000);
  JoinRaceAs("JIRO");
  std::string before = ReadWholeFile(RaceFileName);
  ASSERT_EQ(Enter("TARO    "), RaceEntry::Joined);
  EXPECT_EQ(OwnLane, 2);
  EXPECT_EQ(RaceLaneCount, 3);
  EXPECT_EQ(Race.seed, 77u);
  std::string after = ReadWholeFile(RaceFileName);
  EXPECT_EQ(after.substr(RaceSlotSize, 2 * RaceSlotSize), before.substr(RaceSlotSize));
  EXPECT_EQ(after.substr(3 * RaceSlotSize), Lane("TARO", 'W', RaceClockCentis()));
  EXPECT_EQ(ReadRaceHeader().lastJoin, RaceClockCentis() / 100);
  EXPECT_EQ(RaceLanes[0].name, String8("HANAKO  "));
}

struct NoLobby {
  const char* what;
  std::function<void()> plant;  // what keydash.rac holds; the newcomer comes 2.6 s later
};
std::ostream& operator<<(std::ostream& out, const NoLobby& c) { return out << c.what; }

class NothingToJoin : public RaceFileTest, public ::testing::WithParamInterface<NoLobby> {};

// Whatever keydash.rac holds that is no open lobby, the newcomer opens a
// new race in its place; nothing it named is written, and no file is left
// beside it.
TEST_P(NothingToJoin, TheNewcomerOpensANewRaceInItsPlace) {
  WriteWholeFile("outside", "a file of the player's own\n");
  WriteMemberFile({});
  GetParam().plant();
  Wait(2600000);
  ASSERT_EQ(Enter("TARO    "), RaceEntry::Opened) << reason;
  struct stat status {};
  ASSERT_EQ(lstat(RaceFileName, &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(status.st_nlink, 1u);
  std::string file = ReadWholeFile(RaceFileName);
  ASSERT_EQ(file.size(), size_t(2 * RaceSlotSize));
  EXPECT_EQ(file.substr(RaceSlotSize), Lane("TARO", 'W', RaceClockCentis()));
  EXPECT_EQ(ReadWholeFile("outside"), "a file of the player's own\n");
  EXPECT_EQ(ReadWholeFile(MemberFileName), "");
  EXPECT_EQ(access(RaceScratchName, F_OK), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Plants, NothingToJoin,
    ::testing::Values(
        NoLobby{"NoFile", [] {}},
        NoLobby{"ALobbyGoneQuiet", [] { OpenRaceAs("HANAKO", 1); }},  // crashed, or the host rebooted
        NoLobby{"ARaceThatStarted",
                [] {
                  OpenRaceAs("HANAKO", 1);
                  RaceHeader race = ReadRaceHeader();
                  WriteRaceSlot(0, RaceSlotText("KEYDASH-RACE 1 " + std::to_string(race.opened) + " " +
                                                std::to_string(race.lastJoin) + " " +
                                                std::to_string(race.lastJoin + 1) + " 0000000000000001"));
                  VirtualAfter(2500000, [] { WriteRaceSlot(1, Lane("HANAKO", 'R', RaceClockCentis())); });
                }},
        NoLobby{"ALobbyLongPastItsStart",
                [] {
                  OpenRaceAs("HANAKO", 1);
                  RaceHeader race = ReadRaceHeader();
                  WriteRaceSlot(0, RaceSlotText("KEYDASH-RACE 1 " + std::to_string(race.opened - 40) + " " +
                                                std::to_string(race.lastJoin - 40) + " 0 0000000000000001"));
                  VirtualAfter(2500000, [] { WriteRaceSlot(1, Lane("HANAKO", 'W', RaceClockCentis())); });
                }},
        NoLobby{"Junk", [] { WriteWholeFile(RaceFileName, std::string(5000, 'x')); }},
        NoLobby{"AnEmptyFile", [] { WriteWholeFile(RaceFileName, ""); }},
        NoLobby{"AHugeFile",
                [] {
                  int file = open(RaceFileName, O_WRONLY | O_CREAT, 0666);
                  (void)!ftruncate(file, off_t(1) << 32);
                  close(file);
                }},
        NoLobby{"ASymbolicLinkToAFileOfThePlayers", [] { (void)!symlink("outside", RaceFileName); }},
        NoLobby{"ALinkToNothing", [] { (void)!symlink("nowhere", RaceFileName); }},
        NoLobby{"AHardLinkToTheMemberFile", [] { (void)!link(MemberFileName, RaceFileName); }},
        NoLobby{"AFifo", [] { mkfifo(RaceFileName, 0666); }},
        NoLobby{"LeftOverScratch",
                [] {
                  (void)!symlink("outside", RaceScratchName);
                  OpenRaceAs("HANAKO", 1);
                }}),
    [](const auto& info) { return std::string(info.param.what); });

// A directory cannot be replaced by a file: the race cannot be opened, and
// the player is told why.
TEST_F(RaceFileTest, ADirectoryInItsPlaceIsReported) {
  mkdir(RaceFileName, 0777);
  EXPECT_EQ(Enter("TARO    "), RaceEntry::Failed);
  EXPECT_EQ(reason, "keydash.rac is a directory");
  EXPECT_EQ(access(RaceScratchName, F_OK), -1);
}

// An open lobby the newcomer may not write (a folder whose files are not
// the group's) is left to its racers: he is told why.  One that is over is
// replaced all the same.
TEST_F(RaceFileTest, AnOpenLobbyThisRacerMayNotWriteIsLeftToItsRacers) {
  for (bool open : {true, false}) {
    OpenRaceAs("HANAKO", 3);
    if (!open) Wait(2600000);
    std::string before = ReadWholeFile(RaceFileName);
    VirtualLogDiskCalls(true);
    // The open that follows the look at the name is refused, as to a
    // player who may not write the file.
    VirtualWatchDiskCalls([] {
      const std::vector<std::string>& log = VirtualDiskCallLog();
      if (!log.empty() && log.back() == "lstat keydash.rac") VirtualFailDiskCall(VirtualDiskCallCount() + 1, EACCES);
    });
    RaceEntry entry = Enter("TARO    ");
    VirtualWatchDiskCalls(nullptr);
    VirtualLogDiskCalls(false);
    if (open) {
      EXPECT_EQ(entry, RaceEntry::Failed);
      EXPECT_EQ(reason, "keydash.rac: Permission denied");
      EXPECT_EQ(ReadWholeFile(RaceFileName), before);
    } else {
      EXPECT_EQ(entry, RaceEntry::Opened) << reason;
    }
    CloseRace();
  }
}

// A lobby of MaxRacers lanes takes nobody more, and is left as it is.
TEST_F(RaceFileTest, AFullLobbyIsLeftAsItIs) {
  OpenRaceAs("R1", 5);
  for (int i = 2; i <= MaxRacers; ++i) JoinRaceAs("R" + std::to_string(i));
  std::string before = ReadWholeFile(RaceFileName);
  EXPECT_EQ(Enter("TARO    "), RaceEntry::Full);
  EXPECT_EQ(ReadWholeFile(RaceFileName), before);
}

// The file as it was, or a whole race with TARO in it: a new one of his
// (two slots), or the old lobby with his lane after HANAKO's.
bool IsWholeRace(const std::string& now, const std::string& old) {
  if (now == old) return true;
  auto slot = [&](int k) { return reinterpret_cast<const uint8_t*>(now.data() + k * RaceSlotSize); };
  RaceHeader race;
  RaceLane lane;
  if (now.size() % RaceSlotSize != 0 || now.size() < 2 * RaceSlotSize || !DecodeRaceHeader(slot(0), race))
    return false;
  int lanes = int(now.size() / RaceSlotSize) - 1;
  if (lanes == 2 && now.substr(RaceSlotSize, RaceSlotSize) != old.substr(RaceSlotSize, RaceSlotSize)) return false;
  return lanes <= 2 && DecodeRaceLane(slot(lanes), lane) && lane.name == String8("TARO    ");
}

// Every file call of a join failing in turn: the race file is the old
// lobby or a new race, always whole, and no scratch file stays behind.
TEST_F(RaceFileTest, EveryFileCallOfAnEntryFailsCleanly) {
  for (bool stale : {false, true}) {
    OpenRaceAs("HANAKO", 9);
    if (stale) Wait(2600000);
    long before = VirtualDiskCallCount();
    Enter("TARO    ");
    long calls = VirtualDiskCallCount() - before;
    ASSERT_GT(calls, 4);
    for (long n = 1; n <= calls; ++n) {
      SCOPED_TRACE("stale " + std::to_string(stale) + ", call " + std::to_string(n));
      OpenRaceAs("HANAKO", 9);
      std::string old = ReadWholeFile(RaceFileName);
      if (stale) Wait(2600000);
      VirtualFailDiskCall(VirtualDiskCallCount() + n, EIO);
      RaceEntry entry = RaceEntry::Failed;
      VirtualRunResult run = VirtualRun([&] { entry = EnterRace(String8("TARO    "), reason); });
      VirtualFailDiskCall(0, 0);
      CloseRace();
      std::string now = ReadWholeFile(RaceFileName);
      EXPECT_EQ(access(RaceScratchName, F_OK), -1);
      EXPECT_TRUE(IsWholeRace(now, old)) << now;
      if (run.exited) {  // a file call under the member file's lock failed: its run-time error, as ever
        VirtualCloseDiskFiles();  // as the end of the process would, the lock with them
        continue;
      }
      if (entry == RaceEntry::Failed) {
        EXPECT_FALSE(reason.empty());
      } else {
        EXPECT_EQ(now.size(), size_t((entry == RaceEntry::Opened ? 2 : 3) * RaceSlotSize));
      }
    }
  }
}

// A slot read while it was being written (or spoiled on purpose) leaves the
// lane as last read whole; a start further ahead than any racer decides is
// no start.
TEST_F(RaceFileTest, ALaneReadBadlyKeepsItsLastGoodReading) {
  OpenRaceAs("HANAKO", 3);
  ASSERT_EQ(Enter("TARO    "), RaceEntry::Joined);
  WriteRaceSlot(1, Lane("HANAKO", 'W', RaceClockCentis(), 0));
  ReadRace();
  EXPECT_EQ(RaceLanes[0].state, LaneState::Waiting);
  WriteRaceSlot(1, Lane("HANAKO", 'R', RaceClockCentis(), 40).substr(0, 64) + std::string(64, '#'));
  RaceHeader race = ReadRaceHeader();
  WriteRaceSlot(0, RaceSlotText("KEYDASH-RACE 1 " + std::to_string(race.opened) + " " +
                                std::to_string(race.lastJoin) + " " + std::to_string(race.lastJoin + 1000) +
                                " 0000000000000003"));
  ReadRace();
  EXPECT_EQ(RaceLanes[0].state, LaneState::Waiting);
  EXPECT_EQ(Race.start, 0);
  WriteRaceSlot(1, Lane("HANAKO", 'R', RaceClockCentis(), 40));
  ReadRace();
  EXPECT_EQ(RaceLanes[0].score, 40);
}

// The racer who decides the start counts every racer who joined before it,
// also one he has not read yet; one who joins after it is in no race.
TEST_F(RaceFileTest, TheStartTakesEveryRacerWhoJoinedBeforeIt) {
  ASSERT_EQ(Enter("TARO    "), RaceEntry::Opened);
  JoinRaceAs("HANAKO");
  VirtualRun([] { DecideRaceStart(); });
  EXPECT_EQ(Race.start, RaceClockCentis() / 100 + RaceLeadSeconds);
  EXPECT_EQ(ReadRaceHeader().start, Race.start);
  EXPECT_EQ(RaceLaneCount, 2);
  EXPECT_TRUE(RaceLaneRuns[0]);
  EXPECT_TRUE(RaceLaneRuns[1]);
  JoinRaceAs("JIRO");
  ReadRace();
  EXPECT_EQ(RaceLaneCount, 2);
  int order[MaxRacers];
  EXPECT_EQ(RaceStandings(order, RaceClockCentis()), 2);
}

// A folder with the sticky bit, where keydash.rac (and keydash.rac.new,
// when there is one) is another member's: renaming over it or removing it
// is refused, as to a player who does not own it.
void MakeRaceFilesAnotherMembers() { VirtualFilesOfAnotherMember(VirtualFilesNamed({RaceFileName, RaceScratchName})); }

// Device and inode: a file written in place keeps them.
std::pair<dev_t, ino_t> FileOf(const char* name) {
  struct stat status {};
  if (lstat(name, &status) != 0) return {0, 0};
  return {status.st_dev, status.st_ino};
}

// The race TARO opens now: its slot and his lane, waiting.
std::string TarosNewRace() {
  int64_t now = RaceClockCentis();
  return RaceSlotText("KEYDASH-RACE 1 " + std::to_string(now / 100) + " " + std::to_string(now / 100) +
                      " 0 0000000001352966") +
         Lane("TARO", 'W', now);
}

// HANAKO's race with its start decided `ago` seconds ago (negative: ahead)
// and her lane racing.
void PlantStartedRace(int ago) {
  OpenRaceAs("HANAKO", 1);
  WriteRaceStart(RaceClockCentis() / 100 - ago);
  WriteRaceSlot(1, Lane("HANAKO", 'R', RaceClockCentis(), 3));
}

struct NobodyIn {
  const char* what;
  std::function<void()> plant;  // what keydash.rac holds
  int64_t later;                // how long before the newcomer comes, in microseconds
};
std::ostream& operator<<(std::ostream& out, const NobodyIn& c) { return out << c.what; }

class AnotherMembersRaceFile : public RaceFileTest, public ::testing::WithParamInterface<NobodyIn> {};

// The sticky bit keeps the newcomer from renaming over another member's
// keydash.rac: one that nobody can be in any more is written over in
// place, the same file, his race whole in it and nothing else.
TEST_P(AnotherMembersRaceFile, NobodyIsInIsWrittenOverInPlace) {
  GetParam().plant();
  MakeRaceFilesAnotherMembers();
  std::pair<dev_t, ino_t> before = FileOf(RaceFileName);
  Wait(GetParam().later);
  ASSERT_EQ(Enter("TARO    "), RaceEntry::Opened) << reason;
  EXPECT_EQ(FileOf(RaceFileName), before);
  EXPECT_EQ(ReadWholeFile(RaceFileName), TarosNewRace());
  EXPECT_EQ(access(RaceScratchName, F_OK), -1);
  EXPECT_TRUE(RaceStillNamed());
  EXPECT_EQ(OwnLane, 0);
  // The next racer joins it as any lobby.
  WriteRaceSlot(1, Lane("TARO", 'W', RaceClockCentis()));
  ASSERT_EQ(JoinRaceAs("JIRO"), 2);
  ReadRace();
  EXPECT_EQ(RaceLaneCount, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Sticky, AnotherMembersRaceFile,
    ::testing::Values(
        NobodyIn{"ARaceThatIsOver", [] { PlantStartedRace(RaceOverSeconds + 1); }, 0},
        NobodyIn{"ALobbyGoneQuiet", [] { OpenRaceAs("HANAKO", 1); }, 2600000},
        NobodyIn{"Junk", [] { WriteWholeFile(RaceFileName, std::string(5000, 'x')); }, 0},
        NobodyIn{"AnEmptyFile", [] { WriteWholeFile(RaceFileName, ""); }, 0},
        NobodyIn{"AHugeFile",
                 [] {
                   int file = open(RaceFileName, O_WRONLY | O_CREAT, 0666);
                   (void)!ftruncate(file, off_t(1) << 32);
                   close(file);
                 },
                 0},
        // The clock set back: no racer could have decided that start.
        NobodyIn{"AStartFurtherAheadThanAnyDecision", [] { PlantStartedRace(-RaceLeadSeconds - 30); }, 2600000}),
    [](const auto& info) { return std::string(info.param.what); });

// A race of another member's that has started is left to its racers,
// killed or not, until it is over by its own rule: the newcomer is told a
// race is under way, and when it ends at the latest.  Then his race is
// written over it.
TEST_F(RaceFileTest, AnotherMembersRunningRaceIsLeftUntilItIsOver) {
  PlantStartedRace(-RaceLeadSeconds);  // decided just now
  int64_t start = ReadRaceHeader().start;
  MakeRaceFilesAnotherMembers();
  std::string running = ReadWholeFile(RaceFileName);
  for (int64_t second : {start - 3, start + 10, start + RaceOverSeconds}) {
    Wait((second - RaceClockCentis() / 100) * 1000000);
    SCOPED_TRACE(second - start);
    EXPECT_EQ(Enter("TARO    "), RaceEntry::UnderWay) << reason;
    EXPECT_EQ(Race.start, start);
    EXPECT_EQ(OwnLane, -1);
    EXPECT_EQ(ReadWholeFile(RaceFileName), running);
  }
  Wait(1000000);
  ASSERT_EQ(Enter("TARO    "), RaceEntry::Opened) << reason;
  EXPECT_EQ(ReadWholeFile(RaceFileName), TarosNewRace());
}

struct Leftover {
  const char* what;
  bool raceFile;                     // a lobby gone quiet in keydash.rac
  std::vector<std::string> others;  // the files that are another member's
};
std::ostream& operator<<(std::ostream& out, const Leftover& c) { return out << c.what; }

class AnotherMembersLeftover : public RaceFileTest, public ::testing::WithParamInterface<Leftover> {};

// A keydash.rac.new that another member's killed session left, which may
// not be removed, stops nobody: it is neither used nor changed, and the
// race is written in place (or made under its own name when there is
// none).
TEST_P(AnotherMembersLeftover, IsLeftAsItIs) {
  if (GetParam().raceFile) OpenRaceAs("HANAKO", 1);
  WriteWholeFile(RaceScratchName, "half a race of HANAKO's");
  VirtualFilesOfAnotherMember(VirtualFilesNamed(GetParam().others));
  std::pair<dev_t, ino_t> before = FileOf(RaceFileName);
  Wait(2600000);
  ASSERT_EQ(Enter("TARO    "), RaceEntry::Opened) << reason;
  EXPECT_EQ(ReadWholeFile(RaceFileName), TarosNewRace());
  EXPECT_EQ(ReadWholeFile(RaceScratchName), "half a race of HANAKO's");
  if (GetParam().raceFile) {
    EXPECT_EQ(FileOf(RaceFileName), before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sticky, AnotherMembersLeftover,
    ::testing::Values(Leftover{"NoRaceFile", false, {RaceScratchName}},
                      Leftover{"HisRaceFile", true, {RaceFileName, RaceScratchName}},
                      Leftover{"ARaceFileOfThePlayersOwn", true, {RaceScratchName}}),
    [](const auto& info) { return std::string(info.param.what); });

// What a reader of the race file finds in it while TARO's race is written
// over the old one: the old file, no race (no slot 0 whole), or the new
// race whole; anything else is a race of parts of both.
enum class ReaderFinds { Old, NoRace, New, Mixed };
ReaderFinds WhatAReaderFinds(const std::string& now, const std::string& old, const std::string& made) {
  if (now == old) return ReaderFinds::Old;
  if (now == made) return ReaderFinds::New;
  RaceHeader race;
  if (now.size() < size_t(RaceSlotSize) || !DecodeRaceHeader(reinterpret_cast<const uint8_t*>(now.data()), race))
    return ReaderFinds::NoRace;
  return ReaderFinds::Mixed;
}

// Every file call of an entry that writes over another member's lobby gone
// quiet failing in turn, or the run killed there (with his leftover new
// file beside it, or none): before every call a reader finds the old race,
// no race, or the new one whole; so does a failure leave it, and the next
// newcomer opens his race there.  Only a new file of the player's own is
// left behind, by a kill or a removal that failed, and the next one removes
// it.
TEST_F(RaceFileTest, EveryFileCallOfWritingInPlaceFailsCleanly) {
  for (bool leftover : {false, true}) {
    WriteMemberFile({});
    auto plant = [leftover] {
      OpenRaceAs("HANAKO", 9);
      if (leftover) WriteWholeFile(RaceScratchName, "half a race of HANAKO's");
      MakeRaceFilesAnotherMembers();
      Wait(2600000);
    };
    plant();
    long before = VirtualDiskCallCount();
    ASSERT_EQ(Enter("TARO    "), RaceEntry::Opened) << reason;
    long calls = VirtualDiskCallCount() - before;
    CloseRace();
    for (bool kill : {false, true}) {
      for (long n = 1; n <= calls; ++n) {
        SCOPED_TRACE(std::string(leftover ? "his leftover, " : "") + (kill ? "killed at" : "failing") + " call " +
                     std::to_string(n));
        if (access(RaceScratchName, F_OK) == 0 && !leftover) unlink(RaceScratchName);
        plant();
        const std::string old = ReadWholeFile(RaceFileName), made = TarosNewRace();
        std::vector<std::string> mixed;
        VirtualWatchDiskCalls([&] {
          std::string now = ReadWholeFile(RaceFileName);
          if (WhatAReaderFinds(now, old, made) == ReaderFinds::Mixed) mixed.push_back(now);
        });
        VirtualLogDiskCalls(true);
        size_t logged = VirtualDiskCallLog().size();
        if (kill) VirtualKillAtDiskCall(VirtualDiskCallCount() + n);
        else VirtualFailDiskCall(VirtualDiskCallCount() + n, EIO);
        RaceEntry entry = RaceEntry::Failed;
        VirtualRunResult run = VirtualRun([&] { entry = EnterRace(String8("TARO    "), reason); });
        VirtualFailDiskCall(0, 0);
        VirtualKillAtDiskCall(0);
        VirtualWatchDiskCalls(nullptr);
        ASSERT_GE(VirtualDiskCallLog().size(), logged + size_t(n));
        std::string failedCall = VirtualDiskCallLog()[logged + size_t(n) - 1];
        VirtualLogDiskCalls(false);
        CloseRace();
        if (run.exited) VirtualCloseDiskFiles();  // as the end of the process would, the lock with them

        EXPECT_TRUE(mixed.empty()) << mixed.front();
        ReaderFinds found = WhatAReaderFinds(ReadWholeFile(RaceFileName), old, made);
        EXPECT_NE(found, ReaderFinds::Mixed) << ReadWholeFile(RaceFileName);
        if (!run.exited && entry == RaceEntry::Opened) {
          EXPECT_EQ(found, ReaderFinds::New);
        } else if (!run.exited) {
          EXPECT_EQ(entry, RaceEntry::Failed);
          EXPECT_FALSE(reason.empty());
          EXPECT_NE(found, ReaderFinds::New);
        }
        bool ownLeftover = kill || failedCall == "unlink keydash.rac.new";
        if (leftover) {
          EXPECT_EQ(ReadWholeFile(RaceScratchName), "half a race of HANAKO's");
        } else if (!ownLeftover) {
          EXPECT_EQ(access(RaceScratchName, F_OK), -1) << failedCall;
        }
        if (found != ReaderFinds::New) {
          ASSERT_EQ(Enter("TARO    "), RaceEntry::Opened) << reason;
          EXPECT_EQ(ReadWholeFile(RaceFileName), TarosNewRace());
          if (!leftover) {
            EXPECT_EQ(access(RaceScratchName, F_OK), -1);
          }
          CloseRace();
        }
      }
    }
    unlink(RaceScratchName);
  }
}

// A racer whose process was stopped for longer than a lobby waits finds,
// when it goes on, another race written over his in place (as a newcomer
// does in a folder with the sticky bit): whichever of his calls comes
// first, he writes nothing into it, takes nothing from it, and knows the
// file is no longer his race's.  One who beats as ever writes his lane in
// one pwrite, with no look at slot 0.
TEST_F(RaceFileTest, ARacerWhoseRaceWasWrittenOverWritesNothingIntoIt) {
  const std::function<void()> calls[] = {WriteOwnLane, ReadRace, [] { VirtualRun(DecideRaceStart); }};
  for (const std::function<void()>& first : calls) {
    unlink(RaceFileName);
    ASSERT_EQ(Enter("TARO    "), RaceEntry::Opened) << reason;
    Wait(1000000);
    long before = VirtualDiskCallCount();
    VirtualLogDiskCalls(true);
    WriteOwnLane();
    VirtualLogDiskCalls(false);
    EXPECT_EQ(VirtualDiskCallCount() - before, 1);
    EXPECT_EQ(VirtualDiskCallLog().back().substr(0, 7), "pwrite ");

    Wait(3000000);
    int64_t now = RaceClockCentis();
    const std::string hers = RaceSlotText("KEYDASH-RACE 1 " + std::to_string(now / 100) + " " +
                                          std::to_string(now / 100) + " 0 0000000001352966") +
                             Lane("HANAKO", 'W', now);
    int file = open(RaceFileName, O_WRONLY);
    ASSERT_GE(file, 0);
    ASSERT_EQ(ftruncate(file, 0), 0);
    ASSERT_EQ(pwrite(file, hers.data(), hers.size(), 0), ssize_t(hers.size()));
    close(file);

    first();
    for (const std::function<void()>& call : calls) call();
    EXPECT_EQ(ReadWholeFile(RaceFileName), hers);
    EXPECT_FALSE(RaceStillNamed());
    EXPECT_EQ(RaceLanes[0].name, String8("TARO    "));
    EXPECT_EQ(RaceLaneCount, 1);
    EXPECT_EQ(Race.start, 0);
    CloseRace();
  }
}

TEST(RaceLane, IsOutOnceNotHeardFromFor250Centiseconds) {
  struct Case {
    LaneState state;
    int64_t beat;  // against now = 100000
    bool out;
  };
  const Case cases[] = {
      {LaneState::Racing, 100000 - 250, false}, {LaneState::Racing, 100000 - 251, true},
      {LaneState::Waiting, 100000 - 251, true}, {LaneState::Racing, 100000 + 251, true},
      {LaneState::Finished, 0, false},          {LaneState::Left, 0, false},
  };
  for (const Case& c : cases) {
    RaceLane lane;
    lane.state = c.state;
    lane.beat = c.beat;
    EXPECT_EQ(LaneIsOut(lane, 100000), c.out) << char(c.state) << " " << c.beat;
  }
}

}  // namespace
