// The text of a member record in the dump and its reading, on bytes in
// memory (the service modes on files: tests/app/ServiceModesTest.cpp).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "records/DumpReader.h"
#include "records/Export.h"
#include "tests/support/Members.h"
#include "tests/support/RecordFiles.h"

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

TEST(DumpLineTest, TheExampleLineCharacterForCharacter) {
  EXPECT_EQ(DumpLine(Taro()), TaroDumpLine);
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
    ReadOutcome outcome = ReadText(line + "\r\n" + TaroDumpLine + "\r\n");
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
  ReadOutcome outcome = ReadText(std::string(TaroDumpLine) + "\r\n");
  ASSERT_TRUE(outcome.complete);
  ASSERT_EQ(outcome.records.size(), 1u);
  ExpectSameRecord(outcome.records[0], Taro());
  EXPECT_EQ(PackRecords(outcome.records), PackRecords({Taro()}));
}

TEST(DumpReaderTest, HowTheTextEnds) {
  std::string line = std::string(TaroDumpLine) + "\r\n";
  EXPECT_EQ(ReadText("").records.size(), 0u);
  EXPECT_EQ(ReadText(line + line).records.size(), 2u);
  EXPECT_EQ(ReadText(TaroDumpLine).records.size(), 1u);                      // no line end at all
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
  std::string line = std::string(TaroDumpLine) + "\r\n";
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
  std::string line = std::string(TaroDumpLine) + "\r\n";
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

}  // namespace
