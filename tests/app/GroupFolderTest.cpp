// A folder set up for a group of players (group-owned, group-writable,
// set-group-ID): every file the game creates there is the group's to read
// and write too, whatever the player's umask, so that each player of the
// group plays and keeps his history.  Elsewhere the umask holds.  Players
// are child processes with their own user and the group as a
// supplementary one, which needs root.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/Process.h"
#include "platform/virtual/Virtual.h"
#include "records/History.h"
#include "records/MemberFile.h"
#include "records/RaceFile.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/ChildRun.h"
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
  ASSERT_EQ(history.substr(0, HistoryHeader.size()), HistoryHeader);
  EXPECT_EQ(NamesOfGames(history.substr(HistoryHeader.size())),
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

}  // namespace
