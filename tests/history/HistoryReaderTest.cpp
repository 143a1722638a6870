// Reading keydash.log: what a whole line gives, the forms a line may take
// and still be read (RFC 4180 quoting, CR LF, columns by the header), and
// each way a line can be damaged, which skips and counts it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "history/GameLine.h"
#include "history/HistoryReader.h"

namespace {

const std::string Header = "started,name,hits,misses,score,miss_rate,ended,seconds,hits_per_second,hits_by_key,missed\n";

// Seconds 1..5 played, 2 hits each, 0 for the rest.
std::string HitsPerSecond() {
  std::string list = "2 2 2 2 2";
  for (int s = 5; s < 60; ++s) list += " 0";
  return list;
}

// The fields of a whole game, to be changed one at a time.
std::vector<std::string> GoodFields() {
  return {"2026-12-22T09:47:21+01:00", "TARO", "10", "2", "8", "16.7", "escape", "5", HitsPerSecond(),
          "_=2 a=4 k=4", "k:kakimasu _:tatemono"};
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
        LineCase{"EmptyLists", -1, Good.substr(0, 26) + "TARO,0,0,0,0.0,time,60," + HitsPerSecond() + ",,\n", true}));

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
        LineCase{"MissingColumns", -1, "2026-12-22T09:47:21+01:00,TARO,10,2,8\n", false}));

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
