#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/TextScreen.h"
#include "app/ServiceModes.h"
#include "records/Export.h"
#include "records/Import.h"
#include "records/DumpReader.h"
#include "records/MemberFile.h"
#include "tests/support/ChildRun.h"
#include "tests/support/Members.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualFixture.h"
#include "tests/support/RecordFiles.h"
#include "timesound/Clocks.h"

namespace {

// The records a dump text reads as, and whether it read to its end.
struct ReadOutcome {
  bool complete = false;
  std::vector<MemberRecord> records;
};

ReadOutcome ReadText(const std::string& text) {
  std::string bytes;
  bool complete = ReadDumpText(reinterpret_cast<const uint8_t*>(text.data()), text.size(), bytes);
  return ReadOutcome{complete, UnpackRecords(bytes)};
}

void ExpectSameRecord(const MemberRecord& got, const MemberRecord& want) {
  EXPECT_EQ(got.name.Str(), want.name.Str());
  EXPECT_EQ(got.registered.Str(), want.registered.Str());
  EXPECT_EQ(got.games, want.games);
  EXPECT_EQ(got.totalHits, want.totalHits);
  EXPECT_EQ(got.totalMisses, want.totalMisses);
  EXPECT_EQ(got.bestScore, want.bestScore);
  EXPECT_EQ(FormatExponent(got.recentAverage, 17), FormatExponent(want.recentAverage, 17));
  EXPECT_EQ(got.lastScore, want.lastScore);
  EXPECT_EQ(got.previousScore, want.previousScore);
}

const char* TaroLine = "TARO    1995-12-24 12 2900 100 270  2.5600000000E+02 270 255";

// --- The text of one record and the reader, on bytes in memory ---

TEST(DumpLineTest, TheExampleLineCharacterForCharacter) {
  EXPECT_EQ(DumpLine(Taro()), TaroLine);
  EXPECT_EQ(DumpLine(MakeMember({.name = "A       ", .registered = "1996- 1- 1", .games = -3, .totalHits = -70000,
                                 .bestScore = -1, .recentAverage = -0.25, .previousScore = -32768})),
            "A       1996- 1- 1 -3 -70000 0 -1 -2.5000000000E-01 0 -32768");
}

// Records no name prompt makes, from old or hand-made files: each one's line
// reads back as one record, with its numbers, and the line after it too.
// A name or date shorter than its field is filled with blanks; a code that
// would end the line or the text is written as "?"; any other is kept.
TEST(DumpLineTest, EveryRecordReadsBackFromItsLine) {
  struct Case {
    std::string name, registered;      // as stored
    std::string dumpedName, dumpedDate;  // as written and read back
  } cases[] = {
      {"", "", "        ", "          "},  // the record an empty last line makes
      {"AB", "1995-12-24", "AB      ", "1995-12-24"},
      {"TARO    ", "1995", "TARO    ", "1995      "},
      {"TA\rRO   ", "1995-12-24", "TA?RO   ", "1995-12-24"},
      {"A\nB     ", "1995\r\n  1", "A?B     ", "1995??  1 "},
      {"\x1A", "\x1A", "?       ", "?         "},
      {"Z\x01\xE9\t \x1B Q", "\t  x \x7F   9", "Z\x01\xE9\t \x1B Q", "\t  x \x7F   9"},
  };
  for (const Case& c : cases) {
    MemberRecord record = MakeMember({.games = 3, .totalHits = 700, .totalMisses = 12, .bestScore = 250,
                                      .recentAverage = 85.333333333333, .lastScore = -5});
    record.name.Assign(c.name);
    record.registered.Assign(c.registered);
    std::string line = DumpLine(record);
    EXPECT_EQ(line.substr(0, 18), c.dumpedName + c.dumpedDate) << c.name;
    ReadOutcome outcome = ReadText(line + "\r\n" + TaroLine + "\r\n");
    EXPECT_TRUE(outcome.complete) << c.name;
    ASSERT_EQ(outcome.records.size(), 2u) << c.name;
    MemberRecord expected = record;
    expected.name.Assign(c.dumpedName);
    expected.registered.Assign(c.dumpedDate);
    ExpectSameRecord(outcome.records[0], expected);
    ExpectSameRecord(outcome.records[1], Taro());
  }
}

TEST(DumpReaderTest, TheExampleLineReadsBackAsTheRecord) {
  ReadOutcome outcome = ReadText(std::string(TaroLine) + "\r\n");
  ASSERT_TRUE(outcome.complete);
  ASSERT_EQ(outcome.records.size(), 1u);
  ExpectSameRecord(outcome.records[0], Taro());
  EXPECT_EQ(PackRecords(outcome.records), PackRecords({Taro()}));
}

TEST(DumpReaderTest, HowTheTextEnds) {
  std::string line = std::string(TaroLine) + "\r\n";
  EXPECT_EQ(ReadText("").records.size(), 0u);
  EXPECT_EQ(ReadText(line + line).records.size(), 2u);
  EXPECT_EQ(ReadText(TaroLine).records.size(), 1u);                      // no line end at all
  EXPECT_EQ(ReadText(line + "\x1A").records.size(), 1u);                 // Ctrl-Z after the last line
  EXPECT_EQ(ReadText(line + "\x1A" + line).records.size(), 1u);          // nothing after Ctrl-Z counts
  ReadOutcome withEmptyLine = ReadText(line + "\r\n");
  ASSERT_TRUE(withEmptyLine.complete);
  ASSERT_EQ(withEmptyLine.records.size(), 2u);
  ExpectSameRecord(withEmptyLine.records[1], MemberRecord{});
  EXPECT_EQ(PackRecords({withEmptyLine.records[1]}), std::string(MemberRecordSize, '\0'));
}

TEST(DumpReaderTest, NamesAndDatesAreReadByPosition) {
  ReadOutcome cut = ReadText("AB\r\n");  // stops before the carriage return
  ASSERT_EQ(cut.records.size(), 1u);
  EXPECT_EQ(cut.records[0].name.Str(), "AB");
  EXPECT_EQ(cut.records[0].registered.Str(), "");
  ReadOutcome tab = ReadText("AB\tCDEFGHIJKLMNOPQ 1 2 3 4 5 6 7");  // any other code is a character
  ASSERT_EQ(tab.records.size(), 1u);
  EXPECT_EQ(tab.records[0].name.Str(), "AB\tCDEFG");
  EXPECT_EQ(tab.records[0].registered.Str(), "HIJKLMNOPQ");
  ReadOutcome shortened = ReadText("TARO1995-12-24 12 2900 100 270  2.5600000000E+02 270 255\r\n");
  EXPECT_FALSE(shortened.complete);  // name "TARO1995", date "-12-24 12 ", then "2900" ... "2.56..." as integer
  EXPECT_TRUE(shortened.records.empty());
}

// Every CR LF text read again with its line ends made lone line feeds, as a
// Unix editor saves it, and with lines of that kind appended, as `echo >>`
// adds them: the same records, the same outcome.
TEST(DumpReaderTest, ALoneLineFeedEndsALineAsCarriageReturnAndLineFeedDo) {
  std::string line = std::string(TaroLine) + "\r\n";
  const std::string texts[] = {
      line + line + line,
      line + "\r\n",                                          // an empty last line: an empty record
      "AB\r\n" + line,                                        // a short line
      "TARO    1995-12-24\r\n12 2900\r\n100 270 256 270\r\n255\r\n" + line,  // numbers across lines
      "TARO    1995- 1- 1 1 2 3 4 5 6 7 and the rest\r\n" + line,
      line + "\x1A" + line,                                     // Ctrl-Z
      line + "JIRO    1996- 1- 1 1 2 x3 4 5 6 7\r\n" + line,     // a malformed number
      line + "\r\n" + line,                                    // an empty line between records
  };
  auto expectSame = [](const std::string& text, const std::string& crLf) {
    ReadOutcome got = ReadText(text), want = ReadText(crLf);
    EXPECT_EQ(got.complete, want.complete) << text;
    EXPECT_EQ(PackRecords(got.records), PackRecords(want.records)) << text;
  };
  for (const std::string& crLf : texts) {
    std::string lineFeeds;
    for (char c : crLf) {
      if (c != '\r') lineFeeds += c;
    }
    expectSame(lineFeeds, crLf);
    expectSame(crLf + lineFeeds, crLf + crLf);
  }
  EXPECT_EQ(ReadText(line + line + line).records.size(), 3u);
}

TEST(DumpReaderTest, NumbersSpanBlanksTabsAndLines) {
  ReadOutcome outcome = ReadText("TARO    1995-12-24\t12\r\n2900   100\n270 256\r\n\r\n270\t255 and more\r\nJIRO");
  ASSERT_TRUE(outcome.complete);
  ASSERT_EQ(outcome.records.size(), 2u);
  ExpectSameRecord(outcome.records[0], Taro());
  EXPECT_EQ(outcome.records[1].name.Str(), "JIRO");
  EXPECT_EQ(outcome.records[1].games, 0);  // the text ended: every missing number is 0
}

TEST(DumpReaderTest, SixteenBitFieldsTakeTheLowBits) {
  ReadOutcome outcome = ReadText("TARO    1995-12-24 70000 70000 -1 98304 0 -32769 $FFFF\r\n");
  ASSERT_TRUE(outcome.complete);
  ASSERT_EQ(outcome.records.size(), 1u);
  EXPECT_EQ(outcome.records[0].games, 4464);
  EXPECT_EQ(outcome.records[0].totalHits, 70000);
  EXPECT_EQ(outcome.records[0].totalMisses, -1);
  EXPECT_EQ(outcome.records[0].bestScore, -32768);
  EXPECT_EQ(outcome.records[0].lastScore, 32767);
  EXPECT_EQ(outcome.records[0].previousScore, -1);
}

TEST(DumpReaderTest, AMalformedNumberStopsTheReadAfterTheGoodLines) {
  std::string line = std::string(TaroLine) + "\r\n";
  ReadOutcome outcome = ReadText(line + line + "JIRO    1996- 1- 1 1 2 x3 4 5 6 7\r\n" + line);
  EXPECT_FALSE(outcome.complete);
  EXPECT_EQ(outcome.records.size(), 2u);
  EXPECT_FALSE(ReadText(line + "\r\n" + line).complete);  // an empty line between records
}

TEST(DumpReaderTest, IntegerTokens) {
  struct Case {
    const char* token;
    bool valid;
    int32_t value;
  } cases[] = {
      {"0", true, 0},           {"+17", true, 17},          {"-17", true, -17},
      {"007", true, 7},         {"2147483647", true, 2147483647}, {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0}, {"-2147483649", false, 0},  {"99999999999999999999", false, 0},
      {"$1F", true, 31},        {"$ff", true, 255},         {"-$10", true, -16},
      {"$FFFFFFFF", true, -1},  {"$80000000", true, INT32_MIN}, {"$100000000", false, 0},
      {"$", false, 0},          {"-", false, 0},            {"+", false, 0},
      {"1.5", false, 0},        {"1e3", false, 0},          {"12a", false, 0},
      {"--1", false, 0},        {"$G", false, 0},           {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    int32_t value = 12345;
    EXPECT_EQ(ParseDumpInteger(c.token, value), c.valid) << c.token;
    if (c.valid) {
      EXPECT_EQ(value, c.value) << c.token;
    }
  }
}

TEST(DumpReaderTest, RealTokens) {
  struct Case {
    const char* token;
    bool valid;
    double value;
  } cases[] = {
      {"256", true, 256},         {"2.5600000000E+02", true, 256}, {"-2.5E-01", true, -0.25},
      {"+85.25", true, 85.25},    {"1e2", true, 100},               {"0.0000000000E+00", true, 0},
      {"-0", true, 0},            {"1E-200", true, 0},              {"00012.5000", true, 12.5},
      {"1.", false, 0},           {".5", false, 0},                 {"1e", false, 0},
      {"1e+", false, 0},          {"E5", false, 0},                 {"inf", false, 0},
      {"nan", false, 0},          {"$10", false, 0},                {"1,5", false, 0},
      {"1.5.", false, 0},         {"0x1p3", false, 0},              {"-", false, 0},
  };
  for (const Case& c : cases) {
    Real48 value = fromDouble(7);
    EXPECT_EQ(ParseDumpReal(c.token, value), c.valid) << c.token;
    if (c.valid) {
      EXPECT_EQ(toDouble(value), c.value) << c.token;
    }
  }
  Real48 value;
  ASSERT_TRUE(ParseDumpReal("8.5333333333E+01", value));
  EXPECT_EQ(FormatExponent(value, 17), " 8.5333333333E+01");
  ASSERT_TRUE(ParseDumpReal("1E999999999999", value));
  EXPECT_GT(toDouble(value), 1e38);
  ASSERT_TRUE(ParseDumpReal("-1E999999999999", value));
  EXPECT_LT(toDouble(value), -1e38);
}

// 1 + 2^-40 lies halfway between the Real48 values 1 and 1 + 2^-39, and so
// does the double nearest to a decimal a hair above or below it: the
// decimal itself must decide.
TEST(DumpReaderTest, RealsGoToTheNearestReal48EvenPastTheDoubleNearestToThem) {
  const double up = 1 + std::ldexp(1.0, -39);
  Real48 value;
  ASSERT_TRUE(ParseDumpReal("1.0000000000009094947017729282379150390625000001", value));
  EXPECT_EQ(toDouble(value), up);
  ASSERT_TRUE(ParseDumpReal("-1.0000000000009094947017729282379150390625000001", value));
  EXPECT_EQ(toDouble(value), -up);
  ASSERT_TRUE(ParseDumpReal("1.0000000000009094947017729282379150390624999999", value));
  EXPECT_EQ(toDouble(value), 1.0);
  ASSERT_TRUE(ParseDumpReal("10000000000009094947017729282379150390625000001E-46", value));
  EXPECT_EQ(toDouble(value), up);
  ASSERT_TRUE(ParseDumpReal("1.0000000000009094947017729282379150390625", value));
  EXPECT_EQ(toDouble(value), 1.0);  // exactly halfway: to the even neighbour
}

// --- The two service modes on files ---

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
  EXPECT_EQ(ReadWholeFile(DumpFileName), std::string(TaroLine) + "\r\n");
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
  std::string line = std::string(TaroLine) + "\r\n";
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
  WriteWholeFile(DumpFileName, std::string(TaroLine) + "\r\n");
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
  std::string line = std::string(TaroLine) + "\r\n";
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
    WriteWholeFile(DumpFileName, std::string(TaroLine) + "\r\n");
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
  WriteWholeFile(DumpFileName, std::string(TaroLine) + "\r\n" + TaroLine + "\r\n");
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
      RecordGameResult(50, 1, 49);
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
  for (int i = 0; i < 100; ++i) dump += std::string(TaroLine) + "\r\n";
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
  WriteWholeFile(DumpFileName, std::string(TaroLine) + "\r\n");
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
  WriteWholeFile(DumpFileName, std::string(TaroLine) + "\r\n");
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
