// The three views of keydash-stats against a checked-in history
// (tests/stats/history: keydash.log and keydash.mem), compared with the
// checked-in expected text in tests/stats/history/expected/, plain and 80
// columns wide.  Also the damaged history (tests/stats/damaged).
//
// To regenerate the expected files after a deliberate change of a view, run
//   KEYDASH_UPDATE_EXPECTED=1 build/keydash_tests --gtest_filter='*StatsView*'
// and review the difference with git diff before committing it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "stats/StatsMain.h"
#include "stats/Utf8.h"
#include "tests/support/RecordFiles.h"

namespace {

const std::string Fixtures = std::string(KEYDASH_SOURCE_DIR) + "/tests/stats/";

struct Shown {
  int status = -1;
  std::string out, err;
};

Shown RunIn(const std::string& directory, const std::vector<std::string>& arguments, int columns = 80) {
  StatsRun run;
  run.directory = directory;
  run.looks.columns = columns;
  Shown shown;
  shown.status = RunStats(arguments, run, shown.out, shown.err);
  return shown;
}

// The output against its expected file (or the file rewritten, on request).
void ExpectAsChecked(const std::string& output, const std::string& expectedName) {
  std::string path = Fixtures + "history/expected/" + expectedName;
  const char* update = std::getenv("KEYDASH_UPDATE_EXPECTED");
  if (update != nullptr && *update != '\0') WriteWholeFile(path, output);
  std::string expected = ReadWholeFile(path);
  ASSERT_FALSE(expected.empty()) << path << " is missing";
  EXPECT_EQ(output, expected) << "regenerate on purpose with KEYDASH_UPDATE_EXPECTED=1";
}

// Every line of a text fits `columns` columns.
void ExpectLinesFit(const std::string& text, int columns) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end - start);
    EXPECT_LE(Utf8Width(line), columns) << line;
    start = end + 1;
  }
}

struct ViewCase {
  const char* title;
  std::vector<std::string> arguments;
  const char* expected;
};

void PrintTo(const ViewCase& view, std::ostream* os) { *os << view.title; }

class StatsViewTest : public testing::TestWithParam<ViewCase> {};

TEST_P(StatsViewTest, MatchesTheExpectedText) {
  Shown shown = RunIn(Fixtures + "history", GetParam().arguments);
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.err, "");
  EXPECT_EQ(shown.out.find('\x1b'), std::string::npos) << "no colour unless asked";
  if (GetParam().arguments.empty() || GetParam().arguments[0] != "--csv") ExpectLinesFit(shown.out, 80);
  ExpectAsChecked(shown.out, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Views, StatsViewTest,
    testing::Values(ViewCase{"OnePlayer", {"taro"}, "TARO.txt"},
                    ViewCase{"EveryPlayer", {}, "players.txt"},
                    ViewCase{"CsvOfAChoice", {"--csv", "--since", "2026-12-01", "--last", "3", "Hanako"}, "hanako.csv"}),
    [](const testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.title); });

TEST(StatsViewCsv, OfEverythingIsTheHistoryAsTheGameWritesIt) {
  Shown shown = RunIn(Fixtures + "history", {"--csv"});
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.out, ReadWholeFile(Fixtures + "history/keydash.log"));
}

TEST(StatsViewDamaged, ReadsTheWholeLinesAndCountsTheRest) {
  // Three whole games among eight damaged lines (cut in the middle, a wrong
  // score, a word for a count, a quote left open, 59 seconds, an unknown
  // end, month 13, the last line cut short) and an empty line.
  Shown players = RunIn(Fixtures + "damaged", {});
  EXPECT_EQ(players.status, 0);
  EXPECT_NE(players.out.find("1 player, 3 games"), std::string::npos) << players.out;
  EXPECT_NE(players.out.find("\n8 lines of keydash.log could not be read and were skipped.\n"), std::string::npos)
      << players.out;

  Shown player = RunIn(Fixtures + "damaged", {"TARO"});
  EXPECT_EQ(player.status, 0);
  EXPECT_NE(player.out.find("3 games"), std::string::npos) << player.out;
  EXPECT_EQ(player.out.substr(player.out.size() - 60), "\n8 lines of keydash.log could not be read and were skipped.\n");

  Shown csv = RunIn(Fixtures + "damaged", {"--csv"});
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 4) << "the header and the three games";
  EXPECT_EQ(csv.err, "keydash-stats: 8 lines of keydash.log could not be read and were skipped.\n");
}

TEST(StatsViewWidth, TheScoreChartTakesTheTerminalsWidthAndTheTextStaysWithin80) {
  Shown narrow = RunIn(Fixtures + "history", {"TARO", "--last", "3"}, 80);
  EXPECT_NE(narrow.out.find("the latest 3 of 3"), std::string::npos) << narrow.out;
  for (int columns : {20, 30}) {  // 8 columns of axis, one left free
    Shown shown = RunIn(Fixtures + "history", {"TARO"}, columns);
    std::string said = "the latest " + std::to_string(columns - 9) + " of 24";
    EXPECT_NE(shown.out.find(said), std::string::npos) << columns << "\n" << shown.out;
  }
  Shown wide = RunIn(Fixtures + "history", {"TARO"}, 200);
  EXPECT_NE(wide.out.find("the latest 24 of 24"), std::string::npos);
  ExpectLinesFit(wide.out, 80);
  ExpectLinesFit(RunIn(Fixtures + "history", {}, 200).out, 80);
}

}  // namespace
