// Links planted in the directory, by anyone who may write it: no file of
// the game is ever written through a second name, nothing is made where a
// link points, and a member file kept elsewhere through a link still works.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/virtual/Virtual.h"
#include "history/HistoryAppend.h"
#include "records/MemberFile.h"
#include "tests/support/DirectorySnapshot.h"
#include "tests/support/Members.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/Sessions.h"
#include "tests/support/TempDir.h"

namespace {

const std::vector<MemberRecord> Club = {Taro(), MakeMember({.name = "HANAKO  ", .registered = "2001- 2- 3",
                                                            .games = 3, .totalHits = 700, .bestScore = 250,
                                                            .recentAverage = 85})};

// JIRO, a new member, plays two games and sees the ranking.
VirtualRunResult TwoGames() { return VirtualRun(SessionOf("jiro", 2)); }

// The member file after JIRO's two games in a directory without links.
std::string MemberFileAfterTwoGames() {
  TempDir control;
  WriteMemberFile(Club);
  VirtualRunResult run = TwoGames();
  EXPECT_EQ(run.exitCode, 0);
  return ReadWholeFile(MemberFileName);
}

bool IsSymbolicLink(const char* name) {
  struct stat status {};
  return lstat(name, &status) == 0 && S_ISLNK(status.st_mode);
}

struct SecondName {
  const char* what;
  std::function<void(const std::string& outside)> plant;  // keydash.log made another name
  const char* reason;
};

std::ostream& operator<<(std::ostream& out, const SecondName& c) { return out << c.what; }

class HistoryUnderASecondName : public ::testing::TestWithParam<SecondName> {};

// The games are played and recorded as ever and the exit code is 0; the
// history is refused as a FIFO is, and said so once after the hand-back.
TEST_P(HistoryUnderASecondName, IsRefusedAndTheFileItNamesIsUntouched) {
  const SecondName& c = GetParam();
  std::string members = MemberFileAfterTwoGames();
  TempDir outside, directory;
  WriteMemberFile(Club);
  WriteWholeFile("keydash.bak", PackRecords({Taro()}));
  WriteWholeFile(outside.path + "/.bashrc", "alias ls='ls -F'\n");
  c.plant(outside.path);
  std::string elsewhere = DirectorySnapshot(outside.path);
  std::string backup = ReadWholeFile("keydash.bak");
  VirtualRunResult run = TwoGames();
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(VirtualStandardError(), std::string("keydash: 2 games not kept in keydash.log: ") + c.reason + "\n");
  EXPECT_EQ(ReadWholeFile(MemberFileName), members);
  EXPECT_EQ(ReadWholeFile("keydash.bak"), backup);
  EXPECT_EQ(DirectorySnapshot(outside.path), elsewhere);
}

INSTANTIATE_TEST_SUITE_P(
    Links, HistoryUnderASecondName,
    ::testing::Values(
        SecondName{"SymbolicLinkToTheMemberFile", [](const std::string&) { ASSERT_EQ(symlink(MemberFileName, HistoryFileName), 0); },
                   "keydash.log is a symbolic link"},
        SecondName{"HardLinkToTheMemberFile", [](const std::string&) { ASSERT_EQ(link(MemberFileName, HistoryFileName), 0); },
                   "keydash.log is a hard link"},
        SecondName{"SymbolicLinkToTheBackup", [](const std::string&) { ASSERT_EQ(symlink("keydash.bak", HistoryFileName), 0); },
                   "keydash.log is a symbolic link"},
        SecondName{"HardLinkToTheBackup", [](const std::string&) { ASSERT_EQ(link("keydash.bak", HistoryFileName), 0); },
                   "keydash.log is a hard link"},
        SecondName{"SymbolicLinkToAFileOfThePlayer",
                   [](const std::string& outside) { ASSERT_EQ(symlink((outside + "/.bashrc").c_str(), HistoryFileName), 0); },
                   "keydash.log is a symbolic link"},
        SecondName{"HardLinkToAFileOfThePlayer",
                   [](const std::string& outside) { ASSERT_EQ(link((outside + "/.bashrc").c_str(), HistoryFileName), 0); },
                   "keydash.log is a hard link"}),
    [](const ::testing::TestParamInfo<SecondName>& info) { return std::string(info.param.what); });

// A link to nothing in the place of a file the game makes: nothing is ever
// made where it points.  The member file cannot be made then (error 5, as
// for a directory that may not be written); the history is refused; a new
// file of a replacement takes the link's place.
TEST(FileLinks, NothingIsMadeWhereALinkToNothingPoints) {
  struct Case {
    const char* name;     // the link's name
    const char* session;  // the name played
    int games;
    int exitCode;
    const char* standardError;
  } cases[] = {
      {MemberFileName, "jiro", 2, 5, "Runtime error 005 at 0001:0002.\n"},
      {HistoryFileName, "jiro", 2, 0, "keydash: 2 games not kept in keydash.log: keydash.log is a symbolic link\n"},
      {"keydash.rnk.new", "jiro", 2, 0, ""},
      {"keydash.tmp.new", "dumprec", 0, 0, ""},
      {"keydash.new", "loadrec", 0, 0, ""},
      {"keydash.bak.new", "loadrec", 0, 0, ""},
  };
  for (const Case& c : cases) {
    TempDir outside, directory;
    if (c.name != MemberFileName) WriteMemberFile(Club);
    WriteWholeFile("keydash.tmp", std::string(TaroDumpLine) + "\r\n");
    ASSERT_EQ(symlink((outside.path + "/made").c_str(), c.name), 0);
    VirtualRunResult run = VirtualRun(SessionOf(c.session, c.games));
    EXPECT_TRUE(run.exited) << c.name << run.failure;
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
    EXPECT_EQ(VirtualStandardError(), c.standardError) << c.name;
    EXPECT_EQ(DirectorySnapshot(outside.path), "") << c.name;
    EXPECT_EQ(IsSymbolicLink(c.name), c.exitCode != 0 || c.name == HistoryFileName) << c.name;
  }
}

// A club may keep its member file elsewhere: through a link, the records go
// there, and the history and the ranking stay in the directory.
TEST(FileLinks, AMemberFileKeptElsewhereThroughALinkStillWorks) {
  std::string members = MemberFileAfterTwoGames();
  TempDir club, directory;
  std::string kept = club.path + "/club.mem";
  WriteWholeFile(kept, PackRecords(Club));
  ASSERT_EQ(symlink(kept.c_str(), MemberFileName), 0);
  VirtualRunResult run = TwoGames();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(VirtualStandardError(), "");
  EXPECT_TRUE(IsSymbolicLink(MemberFileName));
  EXPECT_EQ(ReadWholeFile(kept), members);
  std::string history = ReadWholeFile(HistoryFileName);
  EXPECT_EQ(history.substr(0, HistoryHeaderLine().size()), HistoryHeaderLine());
  EXPECT_EQ(std::count(history.begin(), history.end(), '\n'), 3);
  EXPECT_NE(ReadWholeFile("keydash.rnk").find("JIRO"), std::string::npos);
}

// A member file that is a link to the ranking or the dump: replacing that
// file would put text in the member file's place (and every later start
// would end with error 100), so the game refuses to write it, error 5, and
// the records stay whole.
TEST(FileLinks, TheRankingAndTheDumpAreNeverWrittenOverTheMemberFile) {
  struct Case {
    const char* target;
    const char* session;
    int games;
    const char* report;
  } cases[] = {
      {"keydash.rnk", "jiro", 2, "Runtime error 005 at 0002:0002.\n"},
      {"keydash.tmp", "dumprec", 0, "Runtime error 005 at 0003:0002.\n"},
  };
  for (const Case& c : cases) {
    TempDir directory;
    WriteWholeFile(c.target, PackRecords(Club));
    ASSERT_EQ(symlink(c.target, MemberFileName), 0);
    VirtualRunResult run = VirtualRun(SessionOf(c.session, c.games));
    EXPECT_EQ(run.exitCode, 5) << c.target;
    EXPECT_EQ(VirtualStandardError(), c.report) << c.target;
    std::vector<MemberRecord> records = UnpackRecords(ReadWholeFile(MemberFileName));
    EXPECT_EQ(records.size(), Club.size() + (c.games > 0 ? 1 : 0)) << c.target;
    EXPECT_TRUE(IsSymbolicLink(MemberFileName)) << c.target;
    EXPECT_FALSE(FileExists((std::string(c.target) + ".new").c_str())) << c.target;
  }
}

}  // namespace
