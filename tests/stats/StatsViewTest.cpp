// The views of keydash-stats against a checked-in history
// (tests/stats/history: keydash.log and keydash.mem), compared with the
// checked-in expected text in tests/stats/history/expected/, plain and 80
// columns wide: fitted to 80x24 and in full.  Also the damaged history
// (tests/stats/damaged), a club of many players, and the drill line.
//
// To regenerate the expected files after a deliberate change of a view, run
//   KEYDASH_UPDATE_EXPECTED=1 build/keydash_tests --gtest_filter='*StatsView*'
// and review the difference with git diff before committing it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "history/Columns.h"
#include "platform/FileReplaceByCopy.h"
#include "stats/StatsMain.h"
#include "platform/Utf8.h"
#include "tests/support/PlayedGames.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/StoredHistory.h"
#include "tests/support/TempDir.h"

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
  bool full = !GetParam().arguments.empty() && GetParam().arguments[0] == "--full";
  if (!full) {
    EXPECT_LE(std::count(shown.out.begin(), shown.out.end(), '\n'), 23) << "a line of 24 for the prompt";
  }
  ExpectAsChecked(shown.out, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Views, StatsViewTest,
    testing::Values(ViewCase{"OnePlayer", {"taro"}, "TARO.txt"},
                    ViewCase{"OnePlayerInFull", {"--full", "taro"}, "TARO-full.txt"},
                    ViewCase{"EveryPlayer", {}, "players.txt"},
                    ViewCase{"CsvOfAChoice", {"--csv", "--since", "2026-12-01", "--last", "3", "Hanako"}, "hanako.csv"}),
    [](const testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.title); });

TEST(StatsViewCsv, OfEverythingIsTheHistoryAsTheGameWritesIt) {
  Shown shown = RunIn(Fixtures + "history", {"--csv"});
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.out, ReadWholeFile(Fixtures + "history/keydash.log"));
}

// An older version's history with a history of this version's put after
// it: the older games in this version's columns, the later fields empty,
// and the newer one with its facts as it stands.
TEST(StatsViewCsv, GivesAnOlderHistorysGamesInTheNewColumns) {
  TempDir dir;
  std::string history = ReadWholeFile(Fixtures + "history/keydash.log");
  size_t first = history.find('\n') + 1, second = history.find('\n', first) + 1;
  std::string older = history.substr(first, second - first - 6) + "\n";  // HANAKO's first game, without ",,,,,"
  std::string newer = history.substr(second, history.find('\n', second) + 1 - second);  // DE,LA's
  newer.replace(newer.size() - 6, 5, ",60000,31.42,3 9 9 17 24 40 41 58,o y U+0009 _ , U+005F m u,race");
  newer.insert(newer.rfind(",o y") + 1, "\"").insert(newer.rfind(",race"), "\"");
  std::string olderHeader = history.substr(0, history.find(",milliseconds")) + "\n";
  WriteWholeFile(dir.path + "/keydash.log", olderHeader + older + HistoryHeaderLine() + newer);
  Shown shown = RunIn(dir.path, {"--csv"});
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.err, "");
  EXPECT_EQ(shown.out, HistoryHeaderLine() + older.substr(0, older.size() - 1) + ",,,,,\n" + newer);
}

// An upgrade in a sticky folder cut short in its copy: the history half
// copied, the marked new file beside it whole.  keydash-stats reads the
// games the next game will leave, from the marked file.
TEST(StatsViewCsv, ReadsTheHistoryAsTheCopyUnderWayWillLeaveIt) {
  TempDir dir;
  std::string history = ReadWholeFile(Fixtures + "history/keydash.log");
  WriteWholeFile(dir.path + "/keydash.mem", "");
  WriteWholeFile(dir.path + "/keydash.log", history.substr(0, history.size() / 2) + "cut short");
  WriteWholeFile(dir.path + "/keydash.log.new", history + CopyMarkOf(long(history.size())));
  Shown marked = RunIn(dir.path, {"--csv"});
  EXPECT_EQ(marked.status, 0);
  EXPECT_EQ(marked.err, "");
  WriteWholeFile(dir.path + "/keydash.log", history);
  std::remove((dir.path + "/keydash.log.new").c_str());
  EXPECT_EQ(marked.out, RunIn(dir.path, {"--csv"}).out);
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

// Fitted, every view leaves a line of 24 for the shell's prompt, the note
// of the damaged lines included.
TEST(StatsViewFitted, EveryViewOfADamagedHistoryFits23Lines) {
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"TARO"}}) {
    Shown shown = RunIn(Fixtures + "damaged", arguments);
    EXPECT_LE(std::count(shown.out.begin(), shown.out.end(), '\n'), 23) << shown.out;
  }
}

// A club of 25 players: 18 in the ranking's order and a line for the other 7;
// in full, all of them.
TEST(StatsViewFitted, AClubOfManyPlayersShowsTheFirst18AndCountsTheRest) {
  TempDir dir;
  std::string history = ReadWholeFile(Fixtures + "history/keydash.log");
  std::string game = history.substr(history.find('\n') + 1);
  game = game.substr(0, game.find('\n') + 1);  // HANAKO's first game
  std::string text = history.substr(0, history.find('\n') + 1);
  for (int player = 0; player < 25; ++player) {
    std::string name = "P" + std::to_string(100 + player);
    std::string line = game;
    line.replace(line.find("HANAKO"), 6, name);
    line.replace(17, 2, std::to_string(10 + player));  // the second, so that each starts apart
    text += line;
  }
  WriteWholeFile(dir.path + "/keydash.log", text);
  Shown fitted = RunIn(dir.path, {});
  EXPECT_EQ(std::count(fitted.out.begin(), fitted.out.end(), '\n'), 22) << fitted.out;
  EXPECT_NE(fitted.out.find("\nand 7 more players (--full lists them all)\n"), std::string::npos) << fitted.out;
  Shown full = RunIn(dir.path, {"--full"});
  EXPECT_EQ(std::count(full.out.begin(), full.out.end(), '\n'), 28) << full.out;
  EXPECT_EQ(full.out.find("more players"), std::string::npos);
}

TEST(StatsDrill, IsOneLineOfTheWordsThePracticeMinuteDrawsMostThatFits80Columns) {
  Shown drill = RunIn(Fixtures + "history", {"taro", "--drill"});
  EXPECT_EQ(drill.status, 0);
  EXPECT_EQ(drill.err, "");
  // The words missed most that the game's table holds (kakimasu and
  // kyoushitsu it does not), megane, which holds the focus key g as well,
  // first; then the words thickest in g, as many as fit.
  EXPECT_EQ(drill.out, "tatemono megane hanabi gogo yukiguni genngo gyogyou nagagutu jyoginngu sakura\n");
  EXPECT_LE(Utf8Width(drill.out) - 1, 80);
  // The last game alone: its missed word of the table, then its focus key u.
  Shown lastGame = RunIn(Fixtures + "history", {"taro", "--drill", "--last", "1"});
  EXPECT_EQ(lastGame.out, "megane kuuchuu kuuhuku huusyuu hukusuu yuusyuu ryuutuu kyuusyuu kyuujyuu\n");
  // Too few keys for a focus key: the words missed most, as they are.
  TempDir dir;
  WriteHistoryOf(dir.path, {PlayedGame("2026-12-01T10:00:00+09:00", "JIRO", {{'a', 100}},
                                       {{'a', "kakimasu"}, {'a', "kakimasu"}, {'d', "denwa"}})});
  EXPECT_EQ(RunIn(dir.path, {"jiro", "--drill"}).out, "kakimasu denwa\n");

  // Nothing to drill: the standard output stays empty, the reason goes to
  // standard error.
  Shown nobody = RunIn(Fixtures + "history", {"nobody", "--drill"});
  EXPECT_EQ(nobody.status, 0);
  EXPECT_EQ(nobody.out, "");
  EXPECT_EQ(nobody.err, "keydash-stats: no games of NOBODY in keydash.log.\n");
  Shown damaged = RunIn(Fixtures + "damaged", {"taro", "--drill"});
  EXPECT_NE(damaged.err.find("keydash-stats: 8 lines of keydash.log could not be read"), std::string::npos);
  EXPECT_EQ(std::count(damaged.out.begin(), damaged.out.end(), '\n'), 1);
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
