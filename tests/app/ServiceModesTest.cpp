// The two service modes on files: dumprec writes keydash.tmp, loadrec
// rebuilds keydash.mem from it, each replacing its file whole.

#include "app/ServiceModes.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "console/TextScreen.h"
#include "records/DumpReader.h"
#include "records/Export.h"
#include "records/Import.h"
#include "game/GameEnd.h"
#include "records/MemberFile.h"
#include "tests/support/ChildRun.h"
#include "tests/support/Members.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualFixture.h"
#include "timesound/Clocks.h"

namespace {

class DumpFilesTest : public VirtualTest {
 protected:
  void SetUp() override {
    VirtualTest::SetUp();
    OpenScreen();
    CurrentMember = MemberRecord{};
    CurrentMember.name.Assign("LOADREC ");
  }
  void TearDown() override { FileAbandon(MemberFile); }
  // A service mode as the play flow starts it: the member file opened (or
  // created) and locked first.
  static VirtualRunResult Service(void (*mode)()) {
    return VirtualRun([mode] {
      OpenMemberFile();
      mode();
    });
  }
  TempDir directory;
};

const std::vector<MemberRecord> SomeMembers = {
    Taro(),
    MakeMember({.name = "HANAKO  ", .registered = "2001- 2- 3", .games = 3, .totalHits = 700, .totalMisses = 12,
                .bestScore = 250, .recentAverage = 85.333333333333, .lastScore = -5}),
    MakeMember({.name = "TARO    ", .registered = "2026- 6-15", .games = -2, .totalHits = -7,
                .totalMisses = 2147483647, .bestScore = -32768, .recentAverage = -4, .lastScore = 32767,
                .previousScore = -32768}),
    MakeMember({.name = "Z\x01\xE9  \x1A Q", .registered = "\t  x     9", .games = 1,
                .recentAverage = 1.23456789012e-30, .previousScore = 1}),
};

TEST_F(DumpFilesTest, ExportWritesOneLinePerRecordInFileOrder) {
  WriteWholeFile(MemberFileName, PackRecords(SomeMembers));
  VirtualRunResult result = Service(ExportMembers);
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitCode, 0);
  std::string expected;
  for (const MemberRecord& member : SomeMembers) expected += DumpLine(member) + "\r\n";
  EXPECT_EQ(ReadWholeFile(DumpFileName), expected);
  EXPECT_EQ(ReadWholeFile(MemberFileName), PackRecords(SomeMembers));
}

// Every record comes back, odd ones included: a name holding a Ctrl-Z (which
// comes back as "?") and the empty record an empty last line made.
TEST_F(DumpFilesTest, ExportThenImportGivesEveryRecordBack) {
  std::vector<MemberRecord> members = SomeMembers;
  members.push_back(MemberRecord{});
  members.push_back(Taro());
  WriteWholeFile(MemberFileName, PackRecords(members));
  ASSERT_EQ(Service(ExportMembers).exitCode, 0);
  WriteWholeFile(MemberFileName, "");
  VirtualRunResult result = Service(ImportMembers);
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitCode, 0);
  std::vector<MemberRecord> back = UnpackRecords(ReadWholeFile(MemberFileName));
  members[3].name.Assign("Z\x01\xE9  ? Q");
  members[4].name.Assign("        ");
  members[4].registered.Assign("          ");
  ASSERT_EQ(back.size(), members.size());
  for (size_t i = 0; i < back.size(); ++i) ExpectSameRecord(back[i], members[i]);
  EXPECT_FALSE(FileExists(MemberReplacementName));
}

// keydash.tmp and the new dump beside it may be links someone planted: each
// is replaced, and what it points at is never written.
TEST_F(DumpFilesTest, ExportReplacesALinkInsteadOfWritingThroughIt) {
  WriteWholeFile(MemberFileName, PackRecords({Taro()}));
  WriteWholeFile("bystander", "keep me");
  WriteWholeFile("other", "and me");
  ASSERT_EQ(symlink("bystander", DumpFileName), 0);
  ASSERT_EQ(symlink("other", "keydash.tmp.new"), 0);
  ASSERT_EQ(Service(ExportMembers).exitCode, 0);
  EXPECT_EQ(ReadWholeFile("bystander"), "keep me");
  EXPECT_EQ(ReadWholeFile("other"), "and me");
  struct stat dump {};
  ASSERT_EQ(lstat(DumpFileName, &dump), 0);
  EXPECT_TRUE(S_ISREG(dump.st_mode));
  EXPECT_EQ(ReadWholeFile(DumpFileName), std::string(TaroDumpLine) + "\r\n");
  EXPECT_FALSE(FileExists("keydash.tmp.new"));
}

// A dump that cannot be written whole, and one whose member file ends inside
// a record, leave the last dump as it was and nothing beside it.
TEST_F(DumpFilesTest, AnExportThatFailsLeavesTheLastDump) {
  struct Case {
    const char* what;
    rlim_t sizeLimit;
    int members;
    int cut;  // bytes cut off the member file's end
    int error;
    const char* report;
  } cases[] = {
      {"a full disk", 1000, 100, 0, 101, "Runtime error 101 at 0003:0005.\n"},
      {"a cut member file", RLIM_INFINITY, 3, 2, 100, "Runtime error 100 at 0001:0004.\n"},
  };
  for (const Case& c : cases) {
    std::string members = PackRecords(std::vector<MemberRecord>(size_t(c.members), Taro()));
    WriteWholeFile(MemberFileName, members.substr(0, members.size() - size_t(c.cut)));
    WriteWholeFile(DumpFileName, "the last dump\r\n");
    rlim_t limit = c.sizeLimit;
    ChildRunResult result = RunInChild(
        [limit] {
          std::signal(SIGXFSZ, SIG_IGN);
          rlimit size{limit, limit};
          return setrlimit(RLIMIT_FSIZE, &size) == 0;
        },
        [] {
          OpenMemberFile();
          ExportMembers();
        });
    ASSERT_TRUE(result.ran) << c.what;
    EXPECT_EQ(result.exitCode, c.error) << c.what;
    EXPECT_EQ(result.standardError, c.report) << c.what;
    EXPECT_EQ(ReadWholeFile(DumpFileName), "the last dump\r\n") << c.what;
    EXPECT_FALSE(FileExists("keydash.tmp.new")) << c.what;
  }
}

TEST_F(DumpFilesTest, EmptyFilesStayEmpty) {
  ASSERT_EQ(Service(ExportMembers).exitCode, 0);  // keydash.mem is created empty
  EXPECT_TRUE(FileExists(DumpFileName));
  EXPECT_EQ(ReadWholeFile(DumpFileName), "");
  WriteWholeFile(MemberFileName, PackRecords(SomeMembers));
  ASSERT_EQ(Service(ImportMembers).exitCode, 0);
  EXPECT_TRUE(FileExists(MemberFileName));
  EXPECT_EQ(ReadWholeFile(MemberFileName), "");
}

TEST_F(DumpFilesTest, ExportOfAFileEndingInsideARecordIsError100) {
  WriteWholeFile(MemberFileName, PackRecords(SomeMembers).substr(0, 3 * MemberRecordSize - 2));
  VirtualRunResult result = Service(ExportMembers);
  EXPECT_EQ(result.exitCode, 100);
  EXPECT_EQ(VirtualStandardError(), "Runtime error 100 at 0001:0004.\n");
}

TEST_F(DumpFilesTest, ImportWithoutADumpSaysSoAndLeavesTheMemberFile) {
  WriteWholeFile(MemberFileName, PackRecords(SomeMembers));
  GotoXY(1, 5);
  std::string rowFive;
  VirtualAfter(1000000, [&] {
    rowFive = VirtualScreenRow(5);
    VirtualType("x");
  });
  VirtualRunResult result = Service(ImportMembers);
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(rowFive.substr(0, 24), "Can't find: keydash.tmp ");
  EXPECT_GE(VirtualNow(), 1000000);  // it waited for the key
  EXPECT_EQ(ReadWholeFile(MemberFileName), PackRecords(SomeMembers));
}

TEST_F(DumpFilesTest, AMalformedNumberIsError106AndTheMemberFileIsKept) {
  WriteWholeFile(MemberFileName, PackRecords(SomeMembers));
  std::string line = std::string(TaroDumpLine) + "\r\n";
  WriteWholeFile(DumpFileName, line + line + "JIRO    1996- 1- 1 1 2 3 4 5.5.5 6 7\r\n" + line);
  VirtualRunResult result = Service(ImportMembers);
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitCode, 106);
  EXPECT_EQ(VirtualStandardError(), "Runtime error 106 at 0003:0004.\n");
  EXPECT_EQ(ReadWholeFile(MemberFileName), PackRecords(SomeMembers));
  EXPECT_FALSE(FileExists(MemberReplacementName));
}

TEST_F(DumpFilesTest, ImportReplacesTheMemberFileByRenaming) {
  WriteWholeFile(MemberFileName, PackRecords(SomeMembers));
  WriteWholeFile(DumpFileName, std::string(TaroDumpLine) + "\r\n");
  chmod(MemberFileName, 0640);
  WriteWholeFile("bystander", "keep me");
  ASSERT_EQ(symlink("bystander", MemberReplacementName), 0);  // left behind, or planted
  struct stat before {};
  ASSERT_EQ(stat(MemberFileName, &before), 0);
  ASSERT_EQ(Service(ImportMembers).exitCode, 0);
  struct stat after {};
  ASSERT_EQ(stat(MemberFileName, &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadWholeFile("bystander"), "keep me");
  EXPECT_FALSE(FileExists(MemberReplacementName));
  EXPECT_EQ(ReadWholeFile(MemberFileName), PackRecords({Taro()}));
  EXPECT_LT(MemberFile.descriptor, 0);  // closed, so the lock is released
}

// Each import keeps the member file it replaced as keydash.bak, whatever the
// dump held; one that fails changes neither file.
TEST_F(DumpFilesTest, EveryImportKeepsTheMemberFileItReplaced) {
  std::string line = std::string(TaroDumpLine) + "\r\n";
  std::string cutTaro = PackRecords({MakeMember({.name = "TARO    ", .registered = "1995-12-24", .games = 1})});
  struct Step {
    const char* what;
    std::string dump;
    int exitCode;
    std::string members, backup;  // afterwards
  } steps[] = {
      {"an empty dump", "", 0, "", PackRecords(SomeMembers)},
      {"the right one", line + line, 0, PackRecords({Taro(), Taro()}), ""},
      {"a cut one", line.substr(0, 20), 0, cutTaro, PackRecords({Taro(), Taro()})},
      {"a malformed one", "x" + line, 106, cutTaro, PackRecords({Taro(), Taro()})},
  };
  WriteWholeFile(MemberFileName, PackRecords(SomeMembers));
  WriteWholeFile("bystander", "keep me");
  ASSERT_EQ(symlink("bystander", "keydash.bak"), 0);
  ASSERT_EQ(symlink("bystander", "keydash.bak.new"), 0);
  for (const Step& step : steps) {
    WriteWholeFile(DumpFileName, step.dump);
    EXPECT_EQ(Service(ImportMembers).exitCode, step.exitCode) << step.what;
    FileAbandon(MemberFile);
    EXPECT_EQ(ReadWholeFile(MemberFileName), step.members) << step.what;
    EXPECT_EQ(ReadWholeFile("keydash.bak"), step.backup) << step.what;
    EXPECT_FALSE(FileExists("keydash.bak.new")) << step.what;
  }
  EXPECT_EQ(ReadWholeFile("bystander"), "keep me");
}

// The new member file, and the copy of the old one, keep the old one's
// owner, group and permissions where the importer may set them: root
// always, a player the group when he is a member of it, and no player need
// fear an error for what he may not set.
TEST_F(DumpFilesTest, TheMemberFileKeepsItsOwnerGroupAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "files of other users need root";
  struct Case {
    const char* what;
    bool asRoot;
    uid_t owner;
    gid_t group;
    mode_t mode;
    uid_t newOwner;
    gid_t newGroup;
    mode_t newMode;
  } cases[] = {
      {"root imports a player's file", true, 65534, 65534, 0660, 65534, 65534, 0660},
      {"root imports a file of others", true, 1234, 4321, 0604, 1234, 4321, 0604},
      {"set-id bits are not carried over", true, 1234, 4321, 06664, 1234, 4321, 0664},
      {"a player his own, of a group he is not in", false, 65534, 4321, 0666, 65534, 65534, 0666},
      {"a player another's, of his group", false, 1234, 65534, 0664, 65534, 65534, 0664},
  };
  chmod(directory.path.c_str(), 0777);
  for (const Case& c : cases) {
    WriteWholeFile(MemberFileName, PackRecords(SomeMembers));
    WriteWholeFile(DumpFileName, std::string(TaroDumpLine) + "\r\n");
    ASSERT_EQ(chown(MemberFileName, c.owner, c.group), 0);
    ASSERT_EQ(chmod(MemberFileName, c.mode), 0);
    auto import = [] {
      OpenMemberFile();
      ImportMembers();
    };
    ChildRunResult result = c.asRoot ? RunInChild([] { return true; }, import) : RunUnprivileged(import);
    ASSERT_TRUE(result.ran) << c.what;
    EXPECT_EQ(result.exitCode, 0) << c.what << ": " << result.standardError;
    EXPECT_EQ(ReadWholeFile(MemberFileName), PackRecords({Taro()})) << c.what;
    for (const char* name : {MemberFileName, "keydash.bak"}) {
      struct stat status {};
      ASSERT_EQ(stat(name, &status), 0) << c.what << " " << name;
      EXPECT_EQ(status.st_uid, c.newOwner) << c.what << " " << name;
      EXPECT_EQ(status.st_gid, c.newGroup) << c.what << " " << name;
      EXPECT_EQ(status.st_mode & 07777, c.newMode) << c.what << " " << name;
    }
  }
}

// A player who starts a game while the import runs waits for it, then
// finds the new member file and appends the record there.
TEST_F(DumpFilesTest, APlayerWaitingForTheImportWritesIntoTheNewMemberFile) {
  WriteWholeFile(MemberFileName, PackRecords(SomeMembers));
  WriteWholeFile(DumpFileName, std::string(TaroDumpLine) + "\r\n" + TaroDumpLine + "\r\n");
  OpenMemberFile();  // the import's lock, taken before the player comes
  pid_t player = fork();
  if (player == 0) {
    FileAbandon(MemberFile);  // the import's, shared with this copy of the process
    VirtualRunResult run = VirtualRun([] {
      CheckedFile file;
      OpenExistingMemberFileLocked(file);  // waits for the import
      CurrentMember = MemberRecord{};
      CurrentMember.name.Assign("NEWBIE  ");
      MemberFound = false;
      FileClose(file);
      BeginGameRecord(DateStamp());
      RecordGame(50, 1, 49);
    });
    _exit(run.exited ? 1 : 0);
  }
  usleep(200000);
  VirtualRunResult result = VirtualRun([] { ImportMembers(); });
  int status = -1;
  for (int waited = 0; waitpid(player, &status, WNOHANG) == 0; ++waited) {
    if (waited == 1000) {  // ten seconds: the player never got the lock
      kill(player, SIGKILL);
      waitpid(player, &status, 0);
      break;
    }
    usleep(10000);
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(result.exitCode, 0);
  std::vector<MemberRecord> records = UnpackRecords(ReadWholeFile(MemberFileName));
  ASSERT_EQ(records.size(), 3u);
  ExpectSameRecord(records[0], Taro());
  ExpectSameRecord(records[1], Taro());
  EXPECT_EQ(records[2].name.Str(), "NEWBIE  ");
  EXPECT_EQ(records[2].bestScore, 49);
}

// LOADREC in a child process whose files may not grow past 1000 bytes: the
// file size limit stands in for a full disk.
ChildRunResult ImportWithFilesOfAtMost1000Bytes() {
  return RunInChild(
      [] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        return setrlimit(RLIMIT_FSIZE, &limit) == 0;
      },
      [] {
        OpenMemberFile();
        ImportMembers();
      });
}

// A full disk while the new member file is written: the old one stays and
// the new one is removed.
TEST_F(DumpFilesTest, ADiskThatFillsUpDuringTheImportLeavesTheMemberFile) {
  WriteWholeFile(MemberFileName, PackRecords(SomeMembers));
  std::string dump;
  for (int i = 0; i < 100; ++i) dump += std::string(TaroDumpLine) + "\r\n";
  WriteWholeFile(DumpFileName, dump);
  ChildRunResult result = ImportWithFilesOfAtMost1000Bytes();
  ASSERT_TRUE(result.ran);
  EXPECT_EQ(result.exitCode, 101);
  EXPECT_EQ(result.standardError, "Runtime error 101 at 0004:0005.\n");
  EXPECT_EQ(ReadWholeFile(MemberFileName), PackRecords(SomeMembers));
  EXPECT_FALSE(FileExists(MemberReplacementName));
  EXPECT_FALSE(FileExists("keydash.bak"));
}

// A full disk while the copy of the old member file is written: the member
// file, the last copy and the directory stay as they were.
TEST_F(DumpFilesTest, ADiskThatFillsUpWhileKeepingTheOldMemberFileLeavesEverything) {
  std::string members = PackRecords(std::vector<MemberRecord>(30, Taro()));
  WriteWholeFile(MemberFileName, members);
  WriteWholeFile(DumpFileName, std::string(TaroDumpLine) + "\r\n");
  WriteWholeFile("keydash.bak", "the last copy");
  ChildRunResult result = ImportWithFilesOfAtMost1000Bytes();
  ASSERT_TRUE(result.ran);
  EXPECT_EQ(result.exitCode, 101);
  EXPECT_EQ(result.standardError, "Runtime error 101 at 0006:0005.\n");
  EXPECT_EQ(ReadWholeFile(MemberFileName), members);
  EXPECT_EQ(ReadWholeFile("keydash.bak"), "the last copy");
  EXPECT_FALSE(FileExists(MemberReplacementName));
  EXPECT_FALSE(FileExists("keydash.bak.new"));
}

TEST_F(DumpFilesTest, ADumpThatMayNotBeReadLeavesTheMemberFile) {
  WriteWholeFile(MemberFileName, PackRecords(SomeMembers));
  WriteWholeFile(DumpFileName, std::string(TaroDumpLine) + "\r\n");
  chmod(directory.path.c_str(), 0777);
  chmod(MemberFileName, 0666);
  chmod(DumpFileName, 0);
  ChildRunResult result = RunUnprivileged([] {
    OpenMemberFile();
    ImportMembers();
  });
  ASSERT_TRUE(result.ran);
  EXPECT_EQ(result.exitCode, 5);
  EXPECT_EQ(result.standardError, "Runtime error 005 at 0003:0001.\n");
  EXPECT_EQ(ReadWholeFile(MemberFileName), PackRecords(SomeMembers));
}

}  // namespace
