/*
 * Builds small member files, runs WriteRanking on them, and compares the virtual screen and the
 * report file with the expected text, colours and exit codes. The records go in through the member
 * file, while the current player goes in through the global CurrentMember, whose name decides
 * which lines are highlighted. That name must therefore be set before the run starts. Cases that
 * need a file size limit or a user without rights run WriteRanking in a child process, so that the
 * test process keeps its own limits and rights. The failure cases also check that the previous
 * report survives.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/RankingScreen.h"
#include "console/TextScreen.h"
#include "game/GameEnd.h"
#include "records/MemberFile.h"
#include "records/Ranking.h"
#include "tests/support/ChildRun.h"
#include "tests/support/Members.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualFixture.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/Screen.h"
#include "timesound/Clocks.h"

namespace {

// A member whose lifetime figures are those of the ranking's example: a
// lifetime average of 72.50 and a miss rate of 3.21 %.
MemberRecord Member(const char* name, double recentAverage, int16_t bestScore = 263) {
  // The average is hits less misses, per game: (7499 - 249) / 100 = 72.50. The miss rate is taken
  // over hits and misses together: 249 / (7499 + 249) = 3.21 %. Changing any of these figures
  // changes the lines expected below.
  return MakeMember({.name = name, .registered = "1995-12-24", .games = 100, .totalHits = 7499, .totalMisses = 249,
                     .bestScore = bestScore, .recentAverage = recentAverage});
}

// The report split at its CR LF line ends; a line end of another kind fails.
std::vector<std::string> ReportLines() {
  std::string text = ReadWholeFile(RankingFileName);
  std::vector<std::string> lines;
  size_t start = 0;
  // The step of 2 skips the CR LF pair, so `start` is left just behind the last line end found.
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  // Text behind the last CR LF is not returned as a line, but it fails here: "a\r\nb" leaves
  // `start` at 3 with a size of 4. An empty report passes and gives no lines.
  EXPECT_EQ(start, text.size()) << "the report ends without a line end";
  // Splitting at the pair leaves a lone CR or LF inside a line, where this finds it.
  for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
  return lines;
}

const uint8_t Highlight = ColourAttribute(20, false);
const uint8_t Plain = ColourAttribute(7, false);

// The member and score variables are globals that outlive a test, so SetUp puts them back to a
// player not yet found in an empty file. Tests that need another state set it after SetUp and
// before the run.
class RankingTest : public VirtualTest {
 protected:
  void SetUp() override {
    VirtualTest::SetUp();
    OpenScreen();
    CurrentMember = MemberRecord{};
    MemberFound = false;
    MemberIndex = 0;
    MemberCount = 0;
    HeldLastScore = 0;
  }
  // A run that ends in an error can leave the global member file open, which would carry over into
  // the next test.
  void TearDown() override { FileAbandon(MemberFile); }
  // Rank with `player` as the player now playing.
  VirtualRunResult Rank(const char* player) {
    // Only the name is filled in. It is given as eight characters padded with blanks, the form the
    // records hold, because highlighting depends on the names being equal.
    CurrentMember.name.Assign(player);
    return VirtualRun([] { WriteRanking(); });
  }
  TempDir directory;
};

TEST_F(RankingTest, TheExampleLineAndTheHeadersCharacterForCharacter) {
  WriteMemberFile({Member("TARO    ", 85.33)});
  VirtualRunResult result = Rank("TARO    ");
  ASSERT_FALSE(result.exited) << result.failure;

  // The whole row of 80 columns is compared here, blanks at both ends included; the trimmed rows
  // below leave out the blanks at the end. Month, day, minutes and seconds are padded to two
  // places with a blank, not a zero.
  EXPECT_EQ(VirtualScreenRow(1),
            "    ********** KEYDASH version1.0  / RANKING: 2026- 6-15 12: 0: 0 **********    ");
  EXPECT_EQ(VirtualAttributeAt(1, 1), ColourAttribute(10, false));
  EXPECT_EQ(TrimmedScreenRow(2), "       Pos  Recent   Name      Rank              Average   Best    Miss%");
  EXPECT_EQ(VirtualAttributeAt(8, 2), ColourAttribute(3, false));
  EXPECT_EQ(TrimmedScreenRow(3), "         1   85.33   TARO      Captain             72.50    263    3.21%");

  std::vector<std::string> lines = ReportLines();
  // Title, blank line, column heads and blank line come first, so a report has four lines more
  // than it has members, and the member in place n is lines[3 + n].
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "******* KEYDASH version1.0  / RANKING: 2026- 6-15 12: 0: 0 ********");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "    Recent  Name      Rank              Average   Best    Miss%");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], " 1   85.33  TARO      Captain             72.50    263    3.21%");
  // The ranking has to hand the screen back in the plain colour with RankingBlock cleared, even
  // though its last line was highlighted.
  EXPECT_EQ(CurrentAttribute, Plain);
  EXPECT_FALSE(RankingBlock);
}

TEST_F(RankingTest, OneMemberIsInPositionOneAndHighlighted) {
  WriteMemberFile({Member("HANAKO  ", 40)});
  ASSERT_FALSE(Rank("HANAKO  ").exited);
  EXPECT_EQ(TrimmedScreenRow(3).substr(0, 10), "         1");
  // The member's line is 72 columns wide, so the highlight must cover the blanks before the
  // position as well as the text.
  for (int column = 1; column <= 72; ++column) EXPECT_EQ(VirtualAttributeAt(column, 3), Highlight) << column;
  EXPECT_EQ(TrimmedScreenRow(4), "");
  EXPECT_EQ(ReportLines().size(), 5u);
}

// A position is one more than the number of members with a higher average. B and C at 85 both
// stand behind A alone and get 2; D has three ahead of it and gets 4, so 3 is not used. Within a
// tie the file order stays, B before C. A negative average ranks below zero.
TEST_F(RankingTest, EqualAveragesSharePositionsAndKeepFileOrder) {
  WriteMemberFile({Member("B       ", 85), Member("D       ", 80), Member("A       ", 90),
                Member("C       ", 85), Member("E       ", -0.5), Member("F       ", 0)});
  ASSERT_FALSE(Rank("NOBODY  ").exited);
  std::vector<std::string> lines = ReportLines();
  ASSERT_EQ(lines.size(), 10u);
  struct Line {
    const char* position;
    const char* average;
    const char* name;
  } expected[] = {{" 1", " 90.00", "A"}, {" 2", " 85.00", "B"}, {" 2", " 85.00", "C"},
                  {" 4", " 80.00", "D"}, {" 5", "  0.00", "F"}, {" 6", " -0.50", "E"}};
  for (int i = 0; i < 6; ++i) {
    const Line& line = expected[i];
    // The 13 characters are position (2), two blanks, average (6), two blanks and the one-letter
    // name. The screen line has eight blanks in front and one more before the name, which makes
    // 22.
    EXPECT_EQ(lines[size_t(4 + i)].substr(0, 13), std::string(line.position) + "  " + line.average + "  " + line.name);
    EXPECT_EQ(TrimmedScreenRow(3 + i).substr(0, 22),
              std::string(8, ' ') + line.position + "  " + line.average + "   " + line.name);
    EXPECT_EQ(VirtualAttributeAt(1, 3 + i), Plain);
  }
}

// The screen has room for the first 21 places, in rows 3 to 23. A player further down gets row 24
// to himself with his true position, while the report lists all 30. The averages run from 99 down
// to 70, so M25 has 75.00 and comes twenty-fifth.
TEST_F(RankingTest, ThirtyMembersWithThePlayerTwentyFifth) {
  std::vector<MemberRecord> members;
  for (int i = 1; i <= 30; ++i) {
    std::string name = std::to_string(i);
    name.insert(name.begin(), 'M');
    // Pads the name to the eight characters of a record's name, "M7" becoming "M7" and six blanks.
    name.resize(8, ' ');
    members.push_back(Member(name.c_str(), 100 - i));
  }
  WriteMemberFile(members);
  ASSERT_FALSE(Rank("M25     ").exited);
  for (int row = 3; row <= 23; ++row) {
    EXPECT_EQ(TrimmedScreenRow(row).substr(0, 10), IntText(row - 2, 10)) << row;
    EXPECT_EQ(VirtualAttributeAt(1, row), Plain) << row;
  }
  EXPECT_EQ(TrimmedScreenRow(24), "        25   75.00   M25       Captain             72.50    263    3.21%");
  EXPECT_EQ(VirtualAttributeAt(30, 24), Highlight);
  EXPECT_EQ(TrimmedScreenRow(25), "");
  std::vector<std::string> lines = ReportLines();
  ASSERT_EQ(lines.size(), 34u);
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(lines[size_t(3 + i)].substr(0, 2), IntText(i, 2));
}

TEST_F(RankingTest, ThePlayerAmongTheFirstTwentyOneLeavesRowTwentyFourEmpty) {
  std::vector<MemberRecord> members;
  // Place 7 falls on row 9, since the list starts in row 3. The player is already on show there,
  // so row 24 must not repeat him.
  for (int i = 1; i <= 30; ++i) members.push_back(Member(i == 7 ? "PLAYER  " : "OTHER   ", 100 - i));
  WriteMemberFile(members);
  ASSERT_FALSE(Rank("PLAYER  ").exited);
  EXPECT_EQ(VirtualAttributeAt(1, 9), Highlight);
  EXPECT_EQ(TrimmedScreenRow(9).substr(21, 8), "PLAYER  ");
  EXPECT_EQ(TrimmedScreenRow(24), "");
}

// The names are compared whole: TAROU begins with TARO but stays plain. Both records named TARO
// are lit, as nothing but the name decides.
TEST_F(RankingTest, EveryRecordOfThePlayersNameIsHighlighted) {
  WriteMemberFile({Member("TARO    ", 50), Member("TAROU   ", 40), Member("TARO    ", 30)});
  ASSERT_FALSE(Rank("TARO    ").exited);
  EXPECT_EQ(VirtualAttributeAt(1, 3), Highlight);
  EXPECT_EQ(VirtualAttributeAt(1, 4), Plain);
  EXPECT_EQ(VirtualAttributeAt(1, 5), Highlight);
}

// Numbers are never cut to fit. 1234.50 takes seven places where the field has six and moves the
// rest of the line by one; 123456.00 moves what follows it by two more. One game without misses
// makes the average equal to the hits.
TEST_F(RankingTest, ANumberWiderThanItsFieldPushesTheLineRight) {
  MemberRecord wide = Member("TARO    ", 1234.5);
  wide.games = 1;
  wide.totalHits = 123456;
  wide.totalMisses = 0;
  WriteMemberFile({wide});
  ASSERT_FALSE(Rank("NOBODY  ").exited);
  EXPECT_EQ(ReportLines()[4], " 1  1234.50  TARO      Captain           123456.00    263    0.00%");
  EXPECT_EQ(TrimmedScreenRow(3), "         1  1234.50   TARO      Captain           123456.00    263    0.00%");
}

// Another player may have joined since this player's lookup: the ranking
// takes the records the file holds when it runs.
TEST_F(RankingTest, RanksWhatTheFileHoldsNowNotTheCountFromTheLookup) {
  WriteMemberFile({Member("TARO    ", 10), Member("JIRO    ", 30), Member("SABURO  ", 20)});
  // Stands for a lookup made when the file had one record fewer. The ranking must count again and
  // leave the new count, 3, in MemberCount.
  MemberCount = 2;
  ASSERT_FALSE(Rank("TARO    ").exited);
  std::vector<std::string> lines = ReportLines();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[4].substr(0, 20), " 1   30.00  JIRO    ");
  EXPECT_EQ(lines[6].substr(0, 20), " 3   10.00  TARO    ");
  EXPECT_EQ(MemberCount, 3);
}

// 64 is the largest number of members that is ranked. All averages are equal, so even the last
// line has position 1. The records behind the first 21 bear the player's name too, so row 24 is
// filled although he is already listed above.
TEST_F(RankingTest, SixtyFourMembersAreRanked) {
  std::vector<MemberRecord> members(64, Member("SAME    ", 10));
  WriteMemberFile(members);
  ASSERT_FALSE(Rank("SAME    ").exited);
  std::vector<std::string> lines = ReportLines();
  ASSERT_EQ(lines.size(), 68u);
  EXPECT_EQ(lines[67].substr(0, 2), " 1");
  EXPECT_EQ(TrimmedScreenRow(24).substr(0, 10), "         1");
}

TEST_F(RankingTest, TheSixtyFifthMemberPlaysButTheRankingIsRefused) {
  WriteMemberFile(std::vector<MemberRecord>(64, Member("OLD     ", 10)));
  WriteWholeFile(RankingFileName, "the last report\r\n");
  CurrentMember.name.Assign("NEWBIE  ");
  // Indexes count from 0, so the new player's record goes behind the 64 in the file. MemberFound
  // is still false from SetUp, which makes him a new member.
  MemberIndex = 64;
  MemberCount = 65;
  std::string rowTwelve;
  // Reads the message while the program is waiting, then types the key that lets it go on to exit.
  // Without the key the wait would not end.
  VirtualAfter(1000000, [&] {
    rowTwelve = TrimmedScreenRow(12);
    VirtualType("x");
  });
  VirtualRunResult result = VirtualRun([] {
    // The game is recorded before the ranking is tried, so the refusal costs the player nothing:
    // his record must be in the file with one game and a best score of 117.
    BeginGameRecord(DateStamp());
    RecordGame(120, 3, 117);
    WriteRanking();
  });
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(rowTwelve, "Too many members to make ranking, m(..)m");
  EXPECT_GE(VirtualNow(), 1000000);  // it waited for the key
  EXPECT_EQ(ReadWholeFile(RankingFileName), "the last report\r\n");
  std::string members = ReadWholeFile(MemberFileName);
  ASSERT_EQ(members.size(), 65u * MemberRecordSize);
  MemberRecord last = UnpackMemberRecord(reinterpret_cast<const uint8_t*>(members.data()) + 64 * MemberRecordSize);
  EXPECT_EQ(last.name.Str(), "NEWBIE  ");
  EXPECT_EQ(last.games, 1);
  EXPECT_EQ(last.bestScore, 117);
}

TEST_F(RankingTest, AMemberFileEndingInsideARecordIsError100) {
  WriteMemberFile({Member("TARO    ", 10), Member("JIRO    ", 20)});
  // One byte short of two records: the first can be read whole, the second cannot. The error must
  // come before the last report is touched.
  WriteWholeFile(MemberFileName, ReadWholeFile(MemberFileName).substr(0, 2 * MemberRecordSize - 1));
  WriteWholeFile(RankingFileName, "the last report\r\n");
  VirtualRunResult result = Rank("TARO    ");
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitCode, 100);
  EXPECT_EQ(VirtualStandardError(), "Runtime error 100 at 0001:0004.\n");
  EXPECT_EQ(ReadWholeFile(RankingFileName), "the last report\r\n");
}

// keydash.rnk and the new report beside it may be links someone planted:
// each is replaced, and what it points at is never written.
TEST_F(RankingTest, TheReportReplacesALinkInsteadOfWritingThroughIt) {
  WriteMemberFile({Member("TARO    ", 85.33)});
  WriteWholeFile("bystander", "keep me");
  WriteWholeFile("other", "and me");
  ASSERT_EQ(symlink("bystander", RankingFileName), 0);
  ASSERT_EQ(symlink("other", "keydash.rnk.new"), 0);
  ASSERT_FALSE(Rank("TARO    ").exited);
  EXPECT_EQ(ReadWholeFile("bystander"), "keep me");
  EXPECT_EQ(ReadWholeFile("other"), "and me");
  struct stat report {};
  // lstat looks at the name itself and does not follow a link, so a regular file here shows that
  // the link is gone.
  ASSERT_EQ(lstat(RankingFileName, &report), 0);
  EXPECT_TRUE(S_ISREG(report.st_mode));
  EXPECT_EQ(ReportLines().size(), 5u);
  EXPECT_FALSE(FileExists("keydash.rnk.new"));
}

// The new report is another file: it takes the last one's owner, group and
// permissions, so that whoever could read or write that one still can.
TEST_F(RankingTest, TheNewReportKeepsTheOwnerGroupAndModeOfTheLast) {
  if (geteuid() != 0) GTEST_SKIP() << "files of other users need root";
  WriteMemberFile({Member("TARO    ", 85.33)});
  WriteWholeFile(RankingFileName, "the last report\r\n");
  // Root's new files would normally belong to root, so these numbers can only appear if they were
  // taken over from the last report.
  ASSERT_EQ(chown(RankingFileName, 1234, 4321), 0);
  ASSERT_EQ(chmod(RankingFileName, 0664), 0);
  ASSERT_FALSE(Rank("TARO    ").exited);
  struct stat report {};
  ASSERT_EQ(stat(RankingFileName, &report), 0);
  EXPECT_EQ(report.st_uid, 1234u);
  EXPECT_EQ(report.st_gid, 4321u);
  EXPECT_EQ(report.st_mode & 07777, 0664u);
  EXPECT_EQ(ReportLines().size(), 5u);
}

// A report that cannot be written whole: the last one stays as it was, for
// whoever reads it, and nothing is left beside it.
TEST_F(RankingTest, AFullDiskLeavesTheLastReportWhole) {
  // Thirty lines of 65 bytes, line ends included, come to 1950 bytes, well past the limit of 1000
  // set below. The member file is written before the limit applies.
  std::vector<MemberRecord> members(30, Member("TARO    ", 10));
  WriteMemberFile(members);
  WriteWholeFile(RankingFileName, "the last report\r\n");
  CurrentMember.name.Assign("TARO    ");
  ChildRunResult result = RunInChild(
      [] {
        // Going past the size limit raises SIGXFSZ, which by default kills the process. Ignored,
        // it lets the write fail with an error, as on a full disk, and the program can report 101.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit size{1000, 1000};
        return setrlimit(RLIMIT_FSIZE, &size) == 0;
      },
      [] { WriteRanking(); });
  ASSERT_TRUE(result.ran);
  EXPECT_EQ(result.exitCode, 101);
  EXPECT_EQ(result.standardError, "Runtime error 101 at 0002:0005.\n");
  EXPECT_EQ(ReadWholeFile(RankingFileName), "the last report\r\n");
  EXPECT_FALSE(FileExists("keydash.rnk.new"));
}

// In a directory the player may not write no new report can be made: the
// report he may write is rewritten in place, as it always was, but neither
// a link in its place nor a second name of another file (which would be
// emptied too) is written.
TEST_F(RankingTest, InADirectoryThatMayNotBeWrittenTheReportIsRewrittenInPlace) {
  enum Kind { Report, SymbolicLink, HardLink, HardLinkToTheMemberFile };
  struct Case {
    const char* what;
    Kind kind;
    bool exited;
    const char* report;
  } cases[] = {
      {"a report he may write", Report, false, ""},
      {"a link to a file he may write", SymbolicLink, true, "Runtime error 005 at 0002:0002.\n"},
      {"a second name of a file he may write", HardLink, true, "Runtime error 005 at 0002:0002.\n"},
      {"a second name of the member file", HardLinkToTheMemberFile, true, "Runtime error 005 at 0002:0002.\n"},
  };
  for (const Case& c : cases) {
    // The directory must be writable again before the files of the next case are made, and the
    // report of the case before must go, since symlink and link fail on a name that exists.
    chmod(directory.path.c_str(), 0755);
    unlink(RankingFileName);
    WriteMemberFile({Member("TARO    ", 10)});
    // The ranking runs as a user without rights here and has to open the member file. With this
    // mode the expected error can only come from the report.
    chmod(MemberFileName, 0666);
    const std::string members = ReadWholeFile(MemberFileName);
    WriteWholeFile("bystander", "keep me");
    chmod("bystander", 0666);
    if (c.kind == SymbolicLink) {
      ASSERT_EQ(symlink("bystander", RankingFileName), 0);
    } else if (c.kind == HardLink) {
      // To lstat a hard link is a regular file like any other, so the file type alone cannot tell
      // this case from a report that may be rewritten.
      ASSERT_EQ(link("bystander", RankingFileName), 0);
    } else if (c.kind == HardLinkToTheMemberFile) {
      ASSERT_EQ(link(MemberFileName, RankingFileName), 0);
    } else {
      WriteWholeFile(RankingFileName, "the last report\r\n");
      chmod(RankingFileName, 0666);
    }
    struct stat before {};
    ASSERT_EQ(lstat(RankingFileName, &before), 0);
    // Closed only now, when the files are in place: from here on the player can neither create,
    // rename nor remove a name in it.
    chmod(directory.path.c_str(), 0555);
    CurrentMember.name.Assign("TARO    ");
    ChildRunResult result = RunUnprivileged([] { WriteRanking(); });
    // Opened again before the checks, because a failed ASSERT leaves the test at once and would
    // leave the directory closed.
    chmod(directory.path.c_str(), 0755);
    ASSERT_TRUE(result.ran) << c.what;
    EXPECT_EQ(result.exited, c.exited) << c.what;
    EXPECT_EQ(result.standardError, c.report) << c.what;
    EXPECT_EQ(ReadWholeFile("bystander"), "keep me") << c.what;
    EXPECT_EQ(ReadWholeFile(MemberFileName), members) << c.what;
    struct stat after {};
    ASSERT_EQ(lstat(RankingFileName, &after), 0);
    // The same inode shows that the name was neither replaced nor removed and made anew, both in
    // the rewritten report and in the refused cases.
    EXPECT_EQ(after.st_ino, before.st_ino) << c.what;
    if (c.kind == Report) {
      EXPECT_EQ(ReportLines().size(), 5u);
    }
  }
}

TEST_F(RankingTest, AReportThatCannotBeCreatedIsTheSystemsCode) {
  WriteMemberFile({Member("TARO    ", 10)});
  WriteWholeFile(RankingFileName, "the last report\r\n");
  chmod(directory.path.c_str(), 0755);
  chmod(MemberFileName, 0666);
  // Both ways are shut to a user who is not the owner: mode 0755 keeps him from making a new
  // report in the directory, and 0444 from rewriting the old one in place. The member file stays
  // open to him, so the ranking gets as far as the report. The exit code is the number in the
  // message, 5.
  chmod(RankingFileName, 0444);
  CurrentMember.name.Assign("TARO    ");
  ChildRunResult result = RunUnprivileged([] { WriteRanking(); });
  ASSERT_TRUE(result.ran);
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitCode, 5);
  EXPECT_EQ(result.standardError, "Runtime error 005 at 0002:0002.\n");
  EXPECT_EQ(ReadWholeFile(RankingFileName), "the last report\r\n");
}

}  // namespace
