// Reading keydash.log: what a whole line gives, the forms a line may take
// and still be read (RFC 4180 quoting, CR LF, columns by the header, an
// older version's line without the later columns), and each way a line can
// be damaged, which skips and counts it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "history/Csv.h"
#include "history/GameLine.h"
#include "history/HistoryReader.h"

namespace {

const std::string Header = HistoryHeaderLine();
const std::string OlderHeader =
    "started,name,hits,misses,score,miss_rate,ended,seconds,hits_per_second,hits_by_key,missed\n";

// Seconds 1..5 played, 2 hits each, 0 for the rest.
std::string HitsPerSecond() {
  std::string list = "2 2 2 2 2";
  for (int s = 5; s < 60; ++s) list += " 0";
  return list;
}

// The fields of a whole game, to be changed one at a time: Escape after
// 5.48 s, a miss in the 2nd second (l typed for k) and one in the 4th (Tab
// typed for a blank).
std::vector<std::string> GoodFields() {
  return {"2026-12-22T09:47:21+01:00", "TARO", "10", "2", "8", "16.7", "escape", "5", HitsPerSecond(),
          "_=2 a=4 k=4", "k:kakimasu _:tatemono", "5480", "", "2 4", "l U+0009", ""};
}

// The same game as an older version wrote it: the first eleven fields.
std::vector<std::string> OlderFields() {
  std::vector<std::string> fields = GoodFields();
  fields.resize(FirstLaterColumn);
  return fields;
}

std::string Joined(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) line += (i ? "," : "") + fields[i];
  return line + "\n";
}

TEST(HistoryReader, ReadsEveryFieldOfAWholeLine) {
  History history = ReadHistoryText(Header + Joined(GoodFields()));
  ASSERT_EQ(history.games.size(), 1u);
  EXPECT_EQ(history.skippedLines, 0);
  const GameEntry& game = history.games[0];
  EXPECT_EQ(game.started, "2026-12-22T09:47:21+01:00");
  EXPECT_EQ(game.startInstant, 1797929241);  // 08:47:21 UTC
  EXPECT_EQ(game.name, "TARO    ");
  EXPECT_EQ(game.hits, 10);
  EXPECT_EQ(game.misses, 2);
  EXPECT_EQ(game.score, 8);
  EXPECT_EQ(game.missRateTenths, 167);
  EXPECT_EQ(game.ended, GameEnd::Escape);
  EXPECT_EQ(game.seconds, 5);
  EXPECT_EQ(game.hitsPerSecond[4], 2);
  EXPECT_EQ(game.hitsPerSecond[5], 0);
  ASSERT_EQ(game.hitsByKey.size(), 3u);
  EXPECT_EQ(game.hitsByKey[0].key, ' ');
  EXPECT_EQ(game.hitsByKey[2].key, 'k');
  EXPECT_EQ(game.hitsByKey[2].count, 4);
  ASSERT_EQ(game.missed.size(), 2u);
  EXPECT_EQ(game.missed[1].key, ' ');
  EXPECT_EQ(game.missed[1].word, "tatemono");
  EXPECT_TRUE(game.timed);
  EXPECT_EQ(game.milliseconds, 5480);
  EXPECT_TRUE(game.laps.empty());
  EXPECT_EQ(game.missed[0].second, 2);
  EXPECT_EQ(game.missed[0].typed, 'l');
  EXPECT_EQ(game.missed[1].second, 4);
  EXPECT_EQ(game.missed[1].typed, '\t');
  EXPECT_EQ(game.mode, PlayMode::Ordinary);
  EXPECT_EQ(game.writtenLine + "\n", Joined(GoodFields())) << "kept as the very line it is written as";
  GameEntry made = game;
  made.writtenLine.clear();
  EXPECT_EQ(GameLine(made) + "\n", Joined(GoodFields())) << "written back as it was";
}

struct LineCase {
  const char* title;
  int field;          // the field to replace, -1 for the whole line
  std::string value;  // its new text
  bool read;          // whether the line still holds a game
};
void PrintTo(const LineCase& line, std::ostream* os) { *os << line.title; }

class HistoryReaderLineTest : public testing::TestWithParam<LineCase> {};

// Whether the first look at a line (its start alone, for a reading that
// orders the games first) skips it, as the reading of the whole line then
// must.
bool SkippedAtFirstLook(const std::string& text) {
  HistoryScan scan;
  std::string_view bytes = text, line;
  int64_t instant;
  while (NextHistoryLine(scan, bytes, line)) ReadHistoryLineStart(scan, line, HoldsHeaderName(line), instant);
  EndHistoryScan(scan);
  return scan.skippedLines > 0;
}

// Every view reads a line alike, whatever it keeps of the games: the
// counts alone, the whole games, or the whole games of one player only
// (TARO's, or another's).
TEST_P(HistoryReaderLineTest, IsReadOrSkippedAndCountedByEveryViewAlike) {
  std::vector<std::string> fields = GoodFields();
  std::string line;
  if (GetParam().field >= 0) {
    fields[size_t(GetParam().field)] = GetParam().value;
    line = Joined(fields);
  } else {
    line = GetParam().value;
  }
  std::string text = Header + line + Joined(GoodFields());
  const struct {
    GameParts parts;
    const char* chosen;
  } views[] = {{GameParts::Whole, ""}, {GameParts::Counts, ""}, {GameParts::WholeOfChosen, "taro"},
               {GameParts::WholeOfChosen, "hanako"}};
  for (const auto& view : views) {
    History history = ReadHistoryText(text, view.parts, GameNamesOfArgument(view.chosen));
    EXPECT_EQ(history.games.size(), GetParam().read ? 2u : 1u) << line << int(view.parts) << view.chosen;
    EXPECT_EQ(history.skippedLines, GetParam().read ? 0 : 1) << line << int(view.parts) << view.chosen;
  }
  if (GetParam().read) {
    EXPECT_FALSE(SkippedAtFirstLook(text)) << line;
  }
}

const std::string Good = Joined(GoodFields());

INSTANTIATE_TEST_SUITE_P(
    Forms, HistoryReaderLineTest,
    testing::Values(
        LineCase{"QuotedName", 1, "\"TARO\"", true},
        LineCase{"NameFilledWithBlanks", 1, "\"TARO    \"", true},
        LineCase{"NameWithCommaAndQuote", 1, "\"O,\"\"K\"\"\"", true},
        LineCase{"CodePageName", 1, "J\xC3\xB6RG", true},
        LineCase{"QuotedNumber", 2, "\"10\"", true},
        LineCase{"UtcZone", 0, "2026-12-22T08:47:21Z", true},
        LineCase{"LeapDay", 0, "2028-02-29T09:47:21+01:00", true},
        LineCase{"LeapDayOfA400thYear", 0, "2000-02-29T09:47:21+01:00", true},
        LineCase{"NegativeScore", -1, Good.substr(0, 26) + "TARO,1,3,-2,75.0,misses,60," + HitsPerSecond() + ",a=1,a:aka a:aka a:aka\n", true},
        LineCase{"CrLf", -1, Good.substr(0, Good.size() - 1) + "\r\n", true},
        LineCase{"ExtraColumn", -1, Good.substr(0, Good.size() - 1) + ",later\n", true},
        LineCase{"EmptyLists", -1, Good.substr(0, 26) + "TARO,0,0,0,0.0,time,60," + HitsPerSecond() + ",,,60000,,,,\n", true},
        // An older version's line under this header: without the later
        // fields, or with them empty (it follows the header it finds).
        LineCase{"WithoutTheLaterFields", -1, Joined(OlderFields()), true},
        LineCase{"TheLaterFieldsEmpty", -1, Joined(OlderFields()).substr(0, Joined(OlderFields()).size() - 1) + ",,,,,\n", true},
        LineCase{"ARace", 15, "race", true},
        LineCase{"ALaterVersionsMode", 15, "zen-2", true},
        LineCase{"TypedAComma", 14, "\", U+0009\"", true},
        LineCase{"TypedABlankAndAnUnderscore", 14, "_ U+005F", true},
        LineCase{"TypedACodePageLetter", 14, "\xC3\xA9 U+0009", true}));

INSTANTIATE_TEST_SUITE_P(
    Damage, HistoryReaderLineTest,
    testing::Values(
        LineCase{"CutShort", -1, Good.substr(0, 100) + "\n", false},
        LineCase{"QuoteLeftOpen", 1, "\"TARO", false},
        LineCase{"TextAfterClosingQuote", 1, "\"TA\"RO", false},
        LineCase{"NotADate", 0, "yesterday", false},
        LineCase{"MonthThirteen", 0, "2026-13-22T09:47:21+01:00", false},
        // Days the calendar does not have.
        LineCase{"FebruaryThirtieth", 0, "2026-02-30T09:47:21+01:00", false},
        LineCase{"AprilThirtyFirst", 0, "2026-04-31T09:47:21+01:00", false},
        LineCase{"LeapDayOfACommonYear", 0, "2027-02-29T09:47:21+01:00", false},
        LineCase{"LeapDayOfACenturyYear", 0, "3000-02-29T09:47:21+01:00", false},
        LineCase{"NoSeconds", 0, "2026-12-22T09:47+01:00", false},
        LineCase{"BadZone", 0, "2026-12-22T09:47:21+1", false},
        LineCase{"NameOutsideTheCodePage", 1, "\xE6\x97\xA5", false},
        LineCase{"NameNotUtf8", 1, "\xFF", false},
        LineCase{"HitsAWord", 2, "ten", false},
        LineCase{"NegativeHits", 2, "-10", false},
        LineCase{"HitsPast16Bits", 2, "40000", false},
        LineCase{"ScoreNotHitsLessMisses", 4, "9", false},
        LineCase{"MissRateOver100", 5, "100.1", false},
        LineCase{"UnknownEnd", 6, "quit", false},
        LineCase{"SixtyOneSeconds", 7, "61", false},
        LineCase{"FiftyNineSecondCounts", 8, HitsPerSecond().substr(2), false},
        LineCase{"SixtyOneSecondCounts", 8, HitsPerSecond() + " 0", false},
        LineCase{"KeyWithoutCount", 9, "_=2 a k=4", false},
        LineCase{"MissWithoutWord", 10, "k:kakimasu _", false},
        LineCase{"FewerMissesListed", 10, "k:kakimasu", false},
        LineCase{"MoreMissesListed", 10, "k:kakimasu _:tatemono a:aka", false},
        LineCase{"MissingColumns", -1, "2026-12-22T09:47:21+01:00,TARO,10,2,8\n", false},
        LineCase{"MillisecondsAWord", 11, "soon", false},
        LineCase{"MillisecondsPastTheMinute", 11, "60001", false},
        LineCase{"MissSecondsWithoutMilliseconds", 11, "", false},
        LineCase{"ALapBelowAHundred", 12, "14.92", false},
        LineCase{"MissSecondZero", 13, "0 4", false},
        LineCase{"MissSecondSixtyOne", 13, "2 61", false},
        LineCase{"FewerMissSeconds", 13, "2", false},
        LineCase{"FewerTyped", 14, "l", false},
        LineCase{"MoreTyped", 14, "l U+0009 x", false},
        LineCase{"TypedTwoGlyphs", 14, "ll U+0009", false},
        LineCase{"TypedAPrintableKeyByItsCode", 14, "l U+0041", false},
        LineCase{"TypedAShortCode", 14, "l U+009", false},
        LineCase{"ModeInCapitals", 15, "RACE", false},
        LineCase{"ModeANumber", 15, "3", false},
        LineCase{"ModeWithABlank", 15, "\"a race\"", false}));

TEST(HistoryReader, ALastLineWithoutItsLineEndIsCutAndCounted) {
  History history = ReadHistoryText(Header + Good + Good.substr(0, Good.size() - 1));
  EXPECT_EQ(history.games.size(), 1u);
  EXPECT_EQ(history.skippedLines, 1);
}

TEST(HistoryReader, FindsTheColumnsByTheHeadersNames) {
  // Columns in another order (and one unknown), a byte order mark first.
  std::vector<std::string> fields = GoodFields();
  std::string text = "\xEF\xBB\xBF" "name,extra,started,hits,misses,score,miss_rate,ended,seconds,hits_per_second,hits_by_key,missed\n";
  text += fields[1] + ",x," + fields[0];
  for (size_t i = 2; i < fields.size(); ++i) text += "," + fields[i];
  text += "\n";
  History history = ReadHistoryText(text);
  ASSERT_EQ(history.games.size(), 1u);
  EXPECT_EQ(history.skippedLines, 0);
  EXPECT_EQ(history.games[0].name, "TARO    ");
  EXPECT_EQ(history.games[0].hits, 10);
}

TEST(HistoryReader, AHeaderLaterOnStartsAnotherHistoryAndALackingOneIsCounted) {
  History joined = ReadHistoryText(Header + Good + Header + Good);
  EXPECT_EQ(joined.games.size(), 2u);
  EXPECT_EQ(joined.skippedLines, 0);
  // A header without the column "missed": it and its line are unreadable.
  History lacking = ReadHistoryText("started,name,hits\n" + Good);
  EXPECT_EQ(lacking.games.size(), 0u);
  EXPECT_EQ(lacking.skippedLines, 2);
  // No header at all: this version's order.
  EXPECT_EQ(ReadHistoryText(Good).games.size(), 1u);
  // Empty lines hold no game and are not counted either.
  History spaced = ReadHistoryText("\n" + Header + "\n\r\n" + Good + "\n");
  EXPECT_EQ(spaced.games.size(), 1u);
  EXPECT_EQ(spaced.skippedLines, 0);
}

// The laps of a long game: as many as the hundreds its score reached can
// have been shown, at least one for each hundred of its score, at most one
// for each hundred of its hits.
TEST(HistoryReader, ReadsTheLapsOfALongGame) {
  std::vector<std::string> fields = GoodFields();
  fields[2] = "320", fields[3] = "2", fields[4] = "318", fields[6] = "time", fields[7] = "60", fields[11] = "60000";
  const struct {
    const char* laps;
    std::vector<int32_t> read;  // empty: the line is damaged
  } cases[] = {
      {"14.92 28.61 43.80", {1492, 2861, 4380}},
      {"9.05 19.50 30.00", {905, 1950, 3000}},
      {"0.99 100.00 3599.99", {99, 10000, 359999}},
      {"14.92 28.61", {}},              // the score reached 300: its mark was shown
      {"14.92 28.61 43.80 55.00", {}},  // 320 hits cannot reach 400
      {"14.9 28.61 43.80", {}},
      {"14.920 28.61 43.80", {}},
      {"14,92 28.61 43.80", {}},
      {"12345.00 28.61 43.80", {}},
  };
  for (const auto& c : cases) {
    fields[12] = c.laps;
    History history = ReadHistoryText(Header + Joined(fields));
    if (c.read.empty()) {
      EXPECT_EQ(history.skippedLines, 1) << c.laps;
      continue;
    }
    ASSERT_EQ(history.games.size(), 1u) << c.laps;
    EXPECT_EQ(history.games[0].laps, c.read) << c.laps;
    GameEntry made = history.games[0];
    made.writtenLine.clear();
    EXPECT_EQ(GameLine(made) + "\n", Joined(fields)) << "written back as it was";
    EXPECT_TRUE(ReadHistoryText(Header + Joined(fields), GameParts::Counts).games[0].laps.empty())
        << "kept with the lists only";
  }
}

// An older version's history, and one put after it that has the later
// columns: the older lines read as they always did, without the facts of
// the later columns, and are written in this version's columns.
TEST(HistoryReader, ReadsAnOlderHistoryAsItAlwaysDidAndAHeaderWithTheLaterColumnsAfterIt) {
  std::vector<std::string> older = OlderFields();
  std::string text = OlderHeader + Joined(older) + Header + Joined(GoodFields());
  History history = ReadHistoryText(text);
  EXPECT_EQ(history.skippedLines, 0);
  ASSERT_EQ(history.games.size(), 2u);
  const GameEntry& old = history.games[0];
  EXPECT_FALSE(old.timed);
  EXPECT_EQ(old.milliseconds, 0);
  EXPECT_EQ(old.mode, PlayMode::Ordinary);
  ASSERT_EQ(old.missed.size(), 2u);
  EXPECT_EQ(old.missed[0].second, 0);
  EXPECT_EQ(old.missed[0].typed, 0);
  EXPECT_EQ(old.hits, 10);
  EXPECT_EQ(old.writtenLine, "") << "not the line it is written as";
  EXPECT_EQ(GameLine(old) + "\n", Joined(older).substr(0, Joined(older).size() - 1) + ",,,,,\n");
  EXPECT_TRUE(history.games[1].timed);
  EXPECT_EQ(history.games[1].writtenLine + "\n", Joined(GoodFields()));
  // The later columns in another order, or some of them only.
  std::string partial = OlderHeader.substr(0, OlderHeader.size() - 1) + ",mode,milliseconds\n";
  std::vector<std::string> fields = OlderFields();
  fields.insert(fields.end(), {"daily", ""});
  History some = ReadHistoryText(partial + Joined(fields));
  ASSERT_EQ(some.games.size(), 1u);
  EXPECT_EQ(some.games[0].mode, PlayMode::Daily);
  EXPECT_FALSE(some.games[0].timed);
}

// A mode this version knows is read as such; a later version's word is
// read as PlayMode::Other and written back as it came.
TEST(HistoryReader, ReadsEveryModeAndKeepsALaterVersionsWord) {
  const struct {
    const char* word;
    PlayMode mode;
  } cases[] = {{"", PlayMode::Ordinary}, {"practice", PlayMode::Practice}, {"daily", PlayMode::Daily},
               {"race", PlayMode::Race},  {"relay", PlayMode::Other},       {"x2-team", PlayMode::Other}};
  for (const auto& c : cases) {
    std::vector<std::string> fields = GoodFields();
    fields[15] = c.word;
    History history = ReadHistoryText(Header + Joined(fields), GameParts::Counts);
    ASSERT_EQ(history.games.size(), 1u) << c.word;
    GameEntry game = history.games[0];
    EXPECT_EQ(game.mode, c.mode) << c.word;
    EXPECT_EQ(game.modeWord, c.mode == PlayMode::Other ? c.word : "") << c.word;
    game = ReadHistoryText(Header + Joined(fields)).games[0];
    game.writtenLine.clear();
    EXPECT_EQ(GameLine(game) + "\n", Joined(fields)) << c.word;
  }
}

// Every key the keyboard can give, typed at a miss, is written so that it
// reads back as itself: never taken for another key, and quoted only when
// it is a comma or a quote.
TEST(HistoryReader, EveryKeyTypedAtAMissReadsBackAsItself) {
  std::vector<std::string> fields = GoodFields();
  for (int code = 0; code < 256; ++code) {
    std::string typed;
    AppendTypedKeyText(typed, uint8_t(code));
    bool printable = code >= 0x20 && code != 0x7F && code != '_';
    if (!printable) {
      EXPECT_EQ(typed.substr(0, 4), "U+00") << code;
    }
    fields[14].clear();
    AppendCsvField(fields[14], "l " + typed);
    std::string line = Header + Joined(fields);
    History history = ReadHistoryText(line);
    ASSERT_EQ(history.games.size(), 1u) << code << " " << typed;
    EXPECT_EQ(history.games[0].missed[1].typed, code) << typed;
    GameEntry game = history.games[0];
    game.writtenLine.clear();
    std::string written = GameLine(game);
    EXPECT_EQ(written.find('"') != std::string::npos, code == ',' || code == '"') << typed;
    EXPECT_EQ(written + "\n", Joined(fields)) << typed;
  }
}

TEST(HistoryReader, OrdersTheGamesByTheMomentTheyStarted) {
  // Appended as they ended: the second line started 30 s before the first
  // (another terminal), and the third in another UTC offset, earliest of all.
  std::vector<std::string> a = GoodFields(), b = GoodFields(), c = GoodFields();
  a[1] = "A", b[1] = "B", c[1] = "C";
  b[0] = "2026-12-22T09:46:51+01:00";
  c[0] = "2026-12-22T09:46:00+02:00";
  History history = ReadHistoryText(Header + Joined(a) + Joined(b) + Joined(c));
  ASSERT_EQ(history.games.size(), 3u);
  EXPECT_EQ(history.games[0].name, "C       ");
  EXPECT_EQ(history.games[1].name, "B       ");
  EXPECT_EQ(history.games[2].name, "A       ");
}

}  // namespace
