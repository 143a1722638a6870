// A folder set up for a group of players (group-owned, group-writable,
// set-group-ID): every file the game creates there is the group's to read
// and write too, whatever the player's umask, so that each player of the
// group plays and keeps his history.  Elsewhere the umask holds.  Players
// are child processes with their own user and the group as a
// supplementary one, which needs root.

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/Process.h"
#include "platform/virtual/Virtual.h"
#include "history/HistoryAppend.h"
#include "records/MemberFile.h"
#include "records/RaceFile.h"
#include "tests/support/ChildRun.h"
#include "tests/support/Members.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/Sessions.h"

namespace {

constexpr gid_t Club = 64100;

struct Player {
  const char* name;
  uid_t uid;  // his own group has the same number
};
constexpr Player Alice{"alice", 64101};
constexpr Player Bob{"bob", 64102};

// In the child: become the player, a member of the club, with `mask`.
std::function<bool()> As(Player player, mode_t mask) {
  return [player, mask] {
    gid_t groups[] = {Club};
    umask(mask);
    return setgroups(1, groups) == 0 && setgid(player.uid) == 0 && setuid(player.uid) == 0;
  };
}

// One session of `games` games; the run must end normally and quietly.
void Play(Player player, int games, mode_t mask = 022) {
  ChildRunResult run = PlaySession(player.name, games, As(player, mask));
  ASSERT_TRUE(run.ran) << player.name;
  EXPECT_EQ(run.exitCode, 0) << player.name << ": " << run.standardError;
  EXPECT_EQ(run.standardError, "") << player.name;
}

// The second column of each line of the history: the player's name.
std::vector<std::string> NamesOfGames(const std::string& lines) {
  std::vector<std::string> names;
  for (size_t at = 0; at < lines.size(); at = lines.find('\n', at) + 1) {
    size_t name = lines.find(',', at) + 1;
    names.push_back(lines.substr(name, lines.find(',', name) - name));
  }
  return names;
}

struct stat StatusOf(const char* name) {
  struct stat status {};
  EXPECT_EQ(stat(name, &status), 0) << name;
  return status;
}

// The permission bits in octal, as ls and chmod speak of them.
std::string ModeOf(const char* name) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", unsigned(StatusOf(name).st_mode & 07777));
  return text;
}

class GroupFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "two players of one group need two users: run the tests as root";
  }
  // The folder, owned by root and the club, with `mode`.
  void Folder(mode_t mode) {
    ASSERT_EQ(chown(directory.path.c_str(), 0, Club), 0);
    ASSERT_EQ(chmod(directory.path.c_str(), mode), 0);
  }
  TempDir directory;
};

// The second player's first game used to stop at "Runtime error 005 at
// 0001:0001." (keydash.mem was the first player's, 0644).
TEST_F(GroupFolder, TwoPlayersOfTheGroupPlayAndKeepTheirHistory) {
  Folder(02775);
  Play(Alice, 1);
  Play(Bob, 2);
  Play(Alice, 1);

  std::vector<MemberRecord> members = UnpackRecords(ReadWholeFile(MemberFileName));
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].name, "ALICE   ");
  EXPECT_EQ(members[0].games, 2);
  EXPECT_EQ(members[1].name, "BOB     ");
  EXPECT_EQ(members[1].games, 2);
  std::string history = ReadWholeFile(HistoryFileName);
  ASSERT_EQ(history.substr(0, HistoryHeaderLine().size()), HistoryHeaderLine());
  EXPECT_EQ(NamesOfGames(history.substr(HistoryHeaderLine().size())),
            (std::vector<std::string>{"ALICE", "BOB", "BOB", "ALICE"}));

  // The dump and a rebuild from it, by one player each: their files too.
  ChildRunResult dump = PlaySession("dumprec", 0, As(Bob, 022));
  ASSERT_TRUE(dump.ran);
  EXPECT_EQ(dump.exitCode, 0) << dump.standardError;
  ChildRunResult load = PlaySession("loadrec", 0, As(Alice, 022));
  ASSERT_TRUE(load.ran);
  EXPECT_EQ(load.exitCode, 0) << load.standardError;
  EXPECT_EQ(UnpackRecords(ReadWholeFile(MemberFileName)).size(), 2u);

  for (const char* name : {MemberFileName, HistoryFileName, "keydash.rnk", "keydash.tmp", "keydash.bak"}) {
    EXPECT_EQ(ModeOf(name), "0664") << name;
    EXPECT_EQ(StatusOf(name).st_gid, Club) << name;
  }
}

// A race in the club's folder: the one who opens it makes the race file
// the group's, so that another player of the group joins it.
TEST_F(GroupFolder, APlayerOfTheGroupJoinsTheRaceAnotherOpened) {
  Folder(02775);
  auto enter = [](Player player, const char* name) {
    return RunInChild(As(player, 022), [name] {
      VirtualReset();
      std::string reason;
      RaceEntry entry = EnterRace(String8(name), reason);
      ProcessExit(int(entry));
    });
  };
  ChildRunResult opened = enter(Alice, "ALICE   ");
  ASSERT_TRUE(opened.ran);
  EXPECT_EQ(opened.exitCode, int(RaceEntry::Opened)) << opened.standardError;
  EXPECT_EQ(ModeOf(RaceFileName), "0664");
  EXPECT_EQ(StatusOf(RaceFileName).st_gid, Club);
  ChildRunResult joined = enter(Bob, "BOB     ");
  ASSERT_TRUE(joined.ran);
  EXPECT_EQ(joined.exitCode, int(RaceEntry::Joined)) << joined.standardError;
  EXPECT_EQ(ReadWholeFile(RaceFileName).size(), size_t(3 * RaceSlotSize));
}

struct Created {
  const char* what;
  mode_t folder;
  mode_t mask;
  const char* expected;  // the mode of every file the session creates
};

std::ostream& operator<<(std::ostream& out, const Created& c) { return out << c.what; }

class FilesCreated : public GroupFolder, public ::testing::WithParamInterface<Created> {};

TEST_P(FilesCreated, HaveTheModeTheFolderCallsFor) {
  const Created& c = GetParam();
  // A folder without group write is the player's own: he must own it.
  ASSERT_EQ(chown(directory.path.c_str(), Alice.uid, Club), 0);
  ASSERT_EQ(chmod(directory.path.c_str(), c.folder), 0);
  Play(Alice, 1, c.mask);
  for (const char* name : {MemberFileName, HistoryFileName, "keydash.rnk"}) {
    EXPECT_EQ(ModeOf(name), c.expected) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FilesCreated,
    ::testing::Values(Created{"GroupFolderTightUmask", 02770, 077, "0660"},
                      Created{"GroupFolderOpenUmask", 02775, 0, "0666"},
                      Created{"FolderWithoutGroupWrite", 02755, 022, "0644"},
                      // Without the set-group-ID bit the files are of the
                      // player's own group, not the folder's: kept as made.
                      Created{"GroupFolderWithoutSetGroupId", 0775, 022, "0644"}),
    [](const ::testing::TestParamInfo<Created>& info) { return std::string(info.param.what); });

// A file replaced whole (the ranking) keeps the permissions it had, also
// when they are narrower than the folder's.
TEST_F(GroupFolder, AReplacedFileKeepsItsPermissions) {
  Folder(02775);
  WriteWholeFile("keydash.rnk", "old ranking\r\n");
  ASSERT_EQ(chown("keydash.rnk", Alice.uid, Club), 0);
  ASSERT_EQ(chmod("keydash.rnk", 0640), 0);
  Play(Alice, 1);
  EXPECT_EQ(ModeOf("keydash.rnk"), "0640");
  EXPECT_EQ(ModeOf(MemberFileName), "0664");
}

// A club folder with the sticky bit as well (3775): there a player may
// remove, or rename over, only his own files.  Every player still ends his
// session, dumprec and loadrec as in a folder without it; a file of another
// member is written in place and stays his, with its permissions.
class StickyClubFolder : public GroupFolder {
 protected:
  void SetUp() override {
    GroupFolder::SetUp();
    if (!IsSkipped()) Folder(03775);
  }
};

// A service mode (dumprec, loadrec) by `player`; it must end normally.
void Service(Player player, const char* mode) {
  ChildRunResult run = PlaySession(mode, 0, As(player, 022));
  ASSERT_TRUE(run.ran) << player.name << " " << mode;
  EXPECT_EQ(run.exitCode, 0) << player.name << " " << mode << ": " << run.standardError;
  EXPECT_EQ(run.standardError, "") << player.name << " " << mode;
}

// The owner and permissions of a file, as ls shows them: "64101 0664".
std::string OwnerAndMode(const char* name) { return std::to_string(StatusOf(name).st_uid) + " " + ModeOf(name); }

const char* const ScratchNames[] = {"keydash.rnk.new", "keydash.tmp.new", "keydash.new", "keydash.bak.new"};

// Bob's session used to end after the ranking with "Runtime error 005 at
// 0002:0009." (the rename over Alice's keydash.rnk), the old ranking kept.
TEST_F(StickyClubFolder, EachPlayersRankingReplacesTheOthers) {
  Play(Alice, 1);
  Play(Bob, 1);
  std::string ranking = ReadWholeFile("keydash.rnk");
  EXPECT_NE(ranking.find("BOB"), std::string::npos) << ranking;
  EXPECT_NE(ranking.find("ALICE"), std::string::npos) << ranking;
  EXPECT_EQ(OwnerAndMode("keydash.rnk"), std::to_string(Alice.uid) + " 0664");
  for (const char* scratch : ScratchNames) EXPECT_NE(access(scratch, F_OK), 0) << scratch;
  Play(Alice, 1);
  std::vector<MemberRecord> members = UnpackRecords(ReadWholeFile(MemberFileName));
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].games, 2);
  EXPECT_EQ(members[1].games, 1);
}

// Bob's dumprec and loadrec used to end with 005 at 0003:0009 and at
// 0004:0009, Alice's keydash.tmp and keydash.mem left as they were.
TEST_F(StickyClubFolder, DumpAndRebuildOverTheOthersFiles) {
  Play(Alice, 1);
  Service(Alice, "dumprec");
  Service(Alice, "loadrec");
  Play(Bob, 1);
  for (const char* name : {MemberFileName, "keydash.tmp", "keydash.bak"})
    ASSERT_EQ(StatusOf(name).st_uid, Alice.uid) << name;

  Service(Bob, "dumprec");
  std::string dump = ReadWholeFile("keydash.tmp");
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 2) << dump;
  EXPECT_EQ(dump.rfind("ALICE   ", 0), 0u) << dump;
  EXPECT_NE(dump.find("\r\nBOB     "), std::string::npos) << dump;

  std::string before = ReadWholeFile(MemberFileName);
  WriteWholeFile("keydash.tmp", std::string(TaroDumpLine) + "\r\n");
  Service(Bob, "loadrec");
  std::vector<MemberRecord> members = UnpackRecords(ReadWholeFile(MemberFileName));
  ASSERT_EQ(members.size(), 1u);
  ExpectSameRecord(members[0], Taro());
  EXPECT_EQ(ReadWholeFile("keydash.bak"), before);
  for (const char* name : {MemberFileName, "keydash.tmp", "keydash.bak"})
    EXPECT_EQ(OwnerAndMode(name), std::to_string(Alice.uid) + " 0664") << name;
  for (const char* scratch : ScratchNames) EXPECT_NE(access(scratch, F_OK), 0) << scratch;
}

// A new file another member's killed session left (his to remove, and the
// group's to write) used to stop everyone else at its create: 005 at
// 0002:0002, 0003:0002, 0004:0002.
TEST_F(StickyClubFolder, AnotherMembersLeftoverStopsNobody) {
  Play(Alice, 1);
  for (const char* scratch : ScratchNames) {
    WriteWholeFile(scratch, "half a file of Alice's");
    ASSERT_EQ(chown(scratch, Alice.uid, Club), 0);
    ASSERT_EQ(chmod(scratch, 0664), 0);
  }
  Play(Bob, 1);
  EXPECT_NE(ReadWholeFile("keydash.rnk").find("BOB"), std::string::npos);
  Service(Bob, "dumprec");
  EXPECT_NE(ReadWholeFile("keydash.tmp").find("\r\nBOB     "), std::string::npos);
  std::string before = ReadWholeFile(MemberFileName);
  WriteWholeFile("keydash.tmp", std::string(TaroDumpLine) + "\r\n");
  Service(Bob, "loadrec");
  ASSERT_EQ(UnpackRecords(ReadWholeFile(MemberFileName)).size(), 1u);
  EXPECT_EQ(ReadWholeFile("keydash.bak"), before);
  // Alice, who may remove them, plays on as ever.
  Play(Alice, 1);
  EXPECT_NE(ReadWholeFile("keydash.rnk").find("ALICE"), std::string::npos);
}

// `player` enters the race as `name` at 12:00 and `second` seconds of
// virtual time, and then, when `start`, decides its start; the exit code is
// how the entry went, standard error its reason.
ChildRunResult EnterRaceAt(Player player, const char* name, int second, bool start = false) {
  return RunInChild(As(player, 022), [=] {
    VirtualReset();
    VirtualSetTimeOfDay(12, second / 60, second % 60);
    std::string reason;
    RaceEntry entry = EnterRace(String8(name), reason);
    ProcessWriteStandardError(reason);
    if (start) DecideRaceStart();
    ProcessExit(int(entry));
  });
}

// The entry went as `expected`.
void ExpectEntry(const ChildRunResult& run, RaceEntry expected) {
  ASSERT_TRUE(run.ran);
  EXPECT_EQ(run.exitCode, int(expected)) << run.standardError;
}

// Bob may not rename over Alice's keydash.rac, nor remove her leftover
// keydash.rac.new: his lobby used to say "Operation not permitted" for good.
// Her lobby gone quiet, he opens his race in her file; she joins it and
// starts it; while it runs he is told it is under way; once it is over he
// opens the next one there, her leftover left as it is.  The file stays
// hers and the group's.
TEST_F(StickyClubFolder, EachPlayerOpensARaceInTheOthersRaceFile) {
  const std::string alices = std::to_string(Alice.uid) + " 0664";
  ExpectEntry(EnterRaceAt(Alice, "ALICE   ", 0), RaceEntry::Opened);
  ASSERT_EQ(OwnerAndMode(RaceFileName), alices);

  ExpectEntry(EnterRaceAt(Bob, "BOB     ", 3), RaceEntry::Opened);
  EXPECT_EQ(OwnerAndMode(RaceFileName), alices);
  std::string race = ReadWholeFile(RaceFileName);
  ASSERT_EQ(race.size(), size_t(2 * RaceSlotSize)) << race;
  EXPECT_EQ(race.find("KEYDASH-RACE 1 "), 0u) << race;
  EXPECT_EQ(race.substr(RaceSlotSize, 7), "LANE W ") << race;
  EXPECT_NE(race.find(" - BOB "), std::string::npos) << race;

  ExpectEntry(EnterRaceAt(Alice, "ALICE   ", 4, true), RaceEntry::Joined);
  std::string running = ReadWholeFile(RaceFileName);
  ASSERT_EQ(running.size(), size_t(3 * RaceSlotSize)) << running;
  ExpectEntry(EnterRaceAt(Bob, "BOB     ", 40), RaceEntry::UnderWay);
  EXPECT_EQ(ReadWholeFile(RaceFileName), running);

  WriteWholeFile(RaceScratchName, "half a race of Alice's");
  ASSERT_EQ(chown(RaceScratchName, Alice.uid, Club), 0);
  ASSERT_EQ(chmod(RaceScratchName, 0664), 0);
  // Decided at 12:00:04, the start is 12:00:10: over after 12:01:15.
  ExpectEntry(EnterRaceAt(Bob, "BOB     ", 75), RaceEntry::UnderWay);
  ExpectEntry(EnterRaceAt(Bob, "BOB     ", 76), RaceEntry::Opened);
  EXPECT_EQ(OwnerAndMode(RaceFileName), alices);
  race = ReadWholeFile(RaceFileName);
  ASSERT_EQ(race.size(), size_t(2 * RaceSlotSize)) << race;
  EXPECT_NE(race.find(" - BOB "), std::string::npos) << race;
  EXPECT_EQ(ReadWholeFile(RaceScratchName), "half a race of Alice's");
}

// Alice's ranking killed in the middle of its copy into Bob's keydash.rnk
// leaves her marked new file beside it.  Bob, who may read that file but
// not empty it, is stopped at his first step rather than copy it and leave
// it to be copied again over later rankings; Alice finishes the copy.
TEST_F(StickyClubFolder, ACopyTheNextPlayerMayNotFinishStopsHimUntilItsOwnerDoes) {
  Play(Alice, 1);
  const std::string old(4000, '~');
  WriteWholeFile("keydash.rnk", old);
  ASSERT_EQ(chown("keydash.rnk", Bob.uid, Club), 0);
  // Killed at the call after the one that writes over the old ranking.
  ChildRunResult killed = PlaySession("alice", 1, [] {
    VirtualWatchDiskCalls([] {
      if (ReadWholeFile("keydash.rnk").find('~') != 0) VirtualKillAtDiskCall(VirtualDiskCallCount() + 1);
    });
    return As(Alice, 022)();
  });
  ASSERT_TRUE(killed.ran);
  ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << killed.standardError;
  const std::string halfCopied = ReadWholeFile("keydash.rnk");
  ASSERT_EQ(halfCopied.size(), old.size());
  ASSERT_NE(halfCopied, old);
  ASSERT_EQ(chmod("keydash.rnk.new", 0644), 0);

  ChildRunResult stopped = PlaySession("bob", 1, As(Bob, 022));
  ASSERT_TRUE(stopped.ran);
  EXPECT_EQ(stopped.exitCode, 5);
  EXPECT_EQ(stopped.standardError, "Runtime error 005 at 0002:0001.\n");
  EXPECT_EQ(ReadWholeFile("keydash.rnk"), halfCopied);
  Play(Alice, 1);
  EXPECT_EQ(ReadWholeFile("keydash.rnk").find('~'), std::string::npos);
  Play(Bob, 1);
  EXPECT_NE(ReadWholeFile("keydash.rnk").find("BOB"), std::string::npos);
}

}  // namespace
