// Whole sessions of `keydash -p` in virtual time: a player with a history
// practises his focus key, the member file stays byte for byte as it was,
// the history keeps each minute with the mode practice, and a second
// minute's focus counts the first; a short history and one that cannot be
// read give an ordinary minute's words; the practice screens whole, in
// colour and under -m (tests/screens/, KEYDASH_UPDATE_SCREENS=1).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/StartUp.h"
#include "history/Calendar.h"
#include "history/Columns.h"
#include "history/figures/Boards.h"
#include "history/figures/PlayerFigures.h"
#include "records/MemberFile.h"
#include "records/PlayerName.h"
#include "tests/support/PlayedGames.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/Screen.h"
#include "tests/support/StoredHistory.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualWhen.h"
#include "tests/support/Typist.h"
#include "tests/support/VirtualFixture.h"
#include "platform/Keyboard.h"

namespace {



// TARO's ten games: z, his weakest key, a third missed (100 of 300).
std::vector<GameEntry> TaroWeakInZ() {
  std::vector<GameEntry> games;
  for (int game = 0; game < 10; ++game) {
    char started[40];
    std::snprintf(started, sizeof started, "2026-06-14T10:%02d:00+00:00", game);
    games.push_back(PlayedGame(started, "TARO", {{'a', 100}, {'k', 60}, {'z', 20}},
                               std::vector<MissIn>(10, MissIn{'z', "zou"})));
  }
  return games;
}

MemberRecord TaroRecord() {
  MemberRecord taro;
  taro.name = "TARO    ";
  taro.games = 10;
  taro.totalHits = 1800;
  taro.totalMisses = 100;
  taro.bestScore = 90;
  taro.lastScore = 80;
  taro.registered = "2026- 6- 1";
  return taro;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  for (size_t at = 0;;) {
    size_t comma = line.find(',', at);
    fields.push_back(line.substr(at, comma - at));
    if (comma == std::string::npos) return fields;
    at = comma + 1;
  }
}

// The history's lines after the first `skip` (its header and the games before).
std::vector<std::string> LinesAfter(size_t skip) {
  std::vector<std::string> lines;
  std::string text = ReadWholeFile(HistoryFileName);
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return std::vector<std::string>(lines.begin() + long(std::min(skip, lines.size())), lines.end());
}

class PracticeSession : public VirtualTest {
 protected:
  TempDir dir;

  VirtualRunResult Run(std::vector<const char*> args) {
    args.insert(args.begin(), "keydash");
    VirtualWhen([] { return ScreenShows("RANKING"); }, [] { VirtualType("k"); });
    return VirtualRun([&] { KeydashMain(static_cast<int>(args.size()), args.data()); });
  }
  // A whole minute typed, one key in twenty a miss, answered from `answers`.
  static void TypeMinutes(const std::string& answers) {
    TypistPlan plan;
    plan.keys = std::string(19, 'h') + "m";
    plan.answers = answers;
    plan.keepScreens = true;
    StartTypist(plan);
  }
};

// "z: 3 of 41 missed this minute, 33.3% before" into its numbers.
struct Outcome {
  int missed = -1, expected = -1;
  double before = -1;
};
Outcome OutcomeOn(const std::string& screen) {
  Outcome outcome;
  std::string row = ScreenTextRow(screen, 12);
  std::sscanf(row.c_str() + row.find("z: "), "z: %d of %d missed this minute, %lf%% before", &outcome.missed,
              &outcome.expected, &outcome.before);
  return outcome;
}

TEST_F(PracticeSession, PractisesTheFocusKeyKeepsTheMemberFileAndCountsTheMinuteForTheNext) {
  WriteHistoryOf(dir.path, TaroWeakInZ());
  WriteMemberFile({TaroRecord()});
  std::string member = ReadWholeFile(MemberFileName);
  TypeMinutes("yn");
  VirtualRunResult run = Run({"-s", "-p", "taro"});
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(VirtualStandardError(), "");
  EXPECT_EQ(ReadWholeFile(MemberFileName), member);

  // The minutes typed z several times as often as an ordinary minute would
  // (about 3% of its characters): the lines shown hold it.
  long zs = 0, characters = 0;
  for (const TypedKey& typed : TypistLog()) {
    zs += typed.expected == 'z';
    ++characters;
  }
  EXPECT_GT(double(zs) / double(characters), 0.08) << zs << " of " << characters;

  ASSERT_EQ(TypistPrompts().size(), 2u);
  const std::string& first = TypistPrompts()[0].screen;
  EXPECT_EQ(ScreenTextRow(first, 1).substr(0, 20), " PRACTICE  focus: z ");
  EXPECT_EQ(ScreenTextRow(first, 2).substr(0, 41), "Practising z: 33.3% of 300 missed so far.");
  EXPECT_EQ(first.find("Your Rank"), std::string::npos);
  Outcome one = OutcomeOn(first);
  ASSERT_GT(one.expected, 10) << ScreenTextRow(first, 12);
  EXPECT_NEAR(one.before, 33.3, 0.05);
  // The second minute's focus counts the first minute's z.
  Outcome two = OutcomeOn(TypistPrompts()[1].screen);
  double counted = 100.0 * (100 + one.missed) / (300 + one.expected);
  EXPECT_NEAR(two.before, counted, 0.05) << ScreenTextRow(TypistPrompts()[1].screen, 12);

  // Each minute is in the history, with every column and its mode.
  std::vector<std::string> lines = LinesAfter(1 + TaroWeakInZ().size());
  ASSERT_EQ(lines.size(), 2u);
  for (const std::string& line : lines) {
    std::vector<std::string> fields = Fields(line);
    ASSERT_EQ(fields.size(), size_t(HistoryColumnCount)) << line;
    EXPECT_EQ(fields[ColumnName], "TARO");
    EXPECT_EQ(fields[ColumnMode], "practice");
    EXPECT_EQ(fields[ColumnMilliseconds], "60000");
    EXPECT_NE(fields[ColumnMissSeconds], "");
    EXPECT_NE(fields[ColumnTyped], "");
  }
  StoredHistory stored = ReadStoredHistory(dir.path);
  ASSERT_EQ(stored.history.skippedLines, 0);
  ASSERT_EQ(stored.history.games.size(), 12u);
  EXPECT_EQ(stored.history.games.back().mode, PlayMode::Practice);

  // keydash-stats' figures of the same history: the minutes count on the
  // Keys and Words pages, not on the boards, the bests or the scores.
  PlayerFigures taro = PlayerFiguresOf(PlayerNameOf("TARO"), stored.history.games);
  PlayerFigures before = PlayerFiguresOf(PlayerNameOf("TARO"), TaroWeakInZ());
  EXPECT_EQ(taro.keys['z'].expected, 300 + one.expected + (two.expected));
  EXPECT_GT(taro.wordMisses, before.wordMisses);
  EXPECT_EQ(taro.scores.games, 10);
  EXPECT_EQ(taro.scores.best, before.scores.best);
  EXPECT_EQ(FormatFixed(taro.scores.recentAverage, 8, 4), FormatFixed(before.scores.recentAverage, 8, 4));
  EXPECT_EQ(taro.trend.latestMean, before.trend.latestMean);
  EXPECT_EQ(taro.bests.bestScore, before.bests.bestScore);
  EXPECT_EQ(taro.bests.mostHits, before.bests.mostHits);
  EXPECT_EQ(taro.bests.mostGamesInADay, 10);
  BoardTallies tallies;
  StartBoards(tallies, DayNumber("2026-06-15"));
  for (const GameEntry& game : stored.history.games) AddBoardGame(tallies, game);
  ClubBoards boards = ClubBoardsOf(tallies, {});
  EXPECT_EQ(boards.games, 10);
  ASSERT_EQ(boards.allTime.size(), 1u);
  EXPECT_EQ(boards.allTime[0].games, 10);
  EXPECT_TRUE(boards.day.empty()) << "the practice minutes were today";
}

// The first line a session of these arguments shows, in a folder of its own.
std::string FirstLineOf(std::vector<const char*> args, const std::function<void()>& prepare) {
  TempDir own;
  prepare();
  std::string line;
  VirtualWhen([] { return MarkerColumn() != 0; }, [&] {
    line = TrimmedScreenRow(11);
    VirtualTypeKey(27);
  });
  VirtualWhen([] { return ScreenShows("Try again? (Y/N)"); }, [] { VirtualType("n"); });
  VirtualWhen([] { return ScreenShows("RANKING"); }, [] { VirtualType("k"); });
  args.insert(args.begin(), "keydash");
  VirtualRunResult run = VirtualRun([&] { KeydashMain(static_cast<int>(args.size()), args.data()); });
  EXPECT_TRUE(run.failure.empty()) << run.failure;
  return line;
}

struct Ordinary {
  const char* what;
  std::function<void()> prepare;  // in the folder
  const char* note;               // row 2
  const char* notice;             // standard error
};
std::ostream& operator<<(std::ostream& out, const Ordinary& c) { return out << c.what; }

class OrdinaryWords : public VirtualTest, public ::testing::WithParamInterface<Ordinary> {};

// A new player with a short history, or a history that cannot be read,
// plays an ordinary minute's words and is told why; no record is begun.
TEST_P(OrdinaryWords, AreTheMinutesOfAnyGameAndSaySo) {
  const Ordinary& c = GetParam();
  std::string ordinary = FirstLineOf({"-s", "hanako"}, [] {});
  VirtualReset();
  TempDir dir;
  c.prepare();
  WriteMemberFile({TaroRecord()});
  std::string member = ReadWholeFile(MemberFileName);
  std::string line, note, status;
  VirtualWhen([] { return MarkerColumn() != 0; }, [&] {
    line = TrimmedScreenRow(11);
    note = TrimmedScreenRow(2);
    status = ScreenCells(1, 1, 20);
    VirtualTypeKey(27);
  });
  VirtualWhen([] { return ScreenShows("Try again? (Y/N)"); }, [] { VirtualType("n"); });
  VirtualWhen([] { return ScreenShows("RANKING"); }, [] { VirtualType("k"); });
  const char* args[] = {"keydash", "-s", "-p", "hanako"};
  VirtualRunResult run = VirtualRun([&] { KeydashMain(4, args); });
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(line, ordinary);
  EXPECT_EQ(status, " PRACTICE           ");
  EXPECT_EQ(note.substr(0, std::string(c.note).size()), c.note) << note;
  EXPECT_EQ(VirtualStandardError(), c.notice);
  EXPECT_EQ(ReadWholeFile(MemberFileName), member);
}

INSTANTIATE_TEST_SUITE_P(
    PracticeSession, OrdinaryWords,
    ::testing::Values(
        Ordinary{"no history", [] {}, "Your history is too short yet: an ordinary minute's words.", ""},
        Ordinary{"199 keys",
                 [] {
                   WriteHistoryOf(".", {PlayedGame("2026-06-14T10:00:00+00:00", "HANAKO", {{'a', 150}, {'z', 29}},
                                                   std::vector<MissIn>(20, MissIn{'z', "zou"}))});
                 },
                 "Your history is too short yet", ""},
        Ordinary{"another player's history",
                 [] { WriteHistoryOf(".", TaroWeakInZ()); }, "Your history is too short yet", ""},
        Ordinary{"a FIFO", [] { ASSERT_EQ(mkfifo(HistoryFileName, 0644), 0); },
                 "Your history cannot be read: an ordinary minute's words.",
                 "keydash: game not kept in keydash.log: keydash.log is not a regular file\n"
                 "keydash: cannot read keydash.log: not a regular file\n"}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

class WholeScreenPractice : public VirtualTest, public ::testing::WithParamInterface<bool> {
 protected:
  TempDir dir;
};

// The practice minute ten seconds in, and its end.
TEST_P(WholeScreenPractice, InPlayAndItsEnd) {
  bool mono = GetParam();
  WriteHistoryOf(dir.path, TaroWeakInZ());
  std::string play, end;
  VirtualWhen([] { return MarkerColumn() != 0 && BigNumberAt(31, 4) == 50 && KeyboardWaiting() == 0; },
       [&] { play = ScreenDump(); });
  VirtualWhen([] { return ScreenShows("Try again? (Y/N)"); }, [&] {
    end = ScreenDump();
    VirtualType("n");
  });
  VirtualWhen([] { return ScreenShows("RANKING"); }, [] { VirtualType("k"); });
  TypistPlan plan;
  plan.keys = "hhhhhhhhhm";
  plan.answers = "";
  StartTypist(plan);
  std::vector<const char*> args = {"keydash", "-s", "-p", "taro"};
  if (mono) args.push_back("-m");
  VirtualRunResult run = VirtualRun([&] { KeydashMain(int(args.size()), args.data()); });
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  std::string look = mono ? "-mono" : "";
  ExpectScreenFile("practice-in-play" + look, play);
  ExpectScreenFile("practice-end" + look, end);
}

INSTANTIATE_TEST_SUITE_P(Looks, WholeScreenPractice, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Mono" : "Colour"); });

}  // namespace
