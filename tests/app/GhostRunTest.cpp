// A ghost in whole runs in virtual time, against a history with a known
// best game: the readout at every moment is the player's hits so far minus
// the ghost's, the ghost's squares stand on the graph where it was faster,
// the end says by how many points, and the game records exactly what it
// records without a ghost.  With -d -g the ghost is the day's best
// challenge of the club.  No game, or a history that cannot be read: no
// ghost, said on row 1 (and for the second on standard error).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/StartUp.h"
#include "platform/Keyboard.h"
#include "game/GameLoop.h"
#include "history/figures/Ghosts.h"
#include "records/Real48.h"
#include "tests/support/PlayedGames.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/Screen.h"
#include "tests/support/Sessions.h"
#include "tests/support/StoredHistory.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualWhen.h"
#include "tests/support/Typist.h"
#include "tests/support/VirtualFixture.h"

namespace {

constexpr int64_t Second = 1000000;



// `action` every 50 ms of virtual time until `until` holds.
void Every(std::function<bool()> until, std::function<void()> action) {
  VirtualAfter(50000, [=] {
    if (until()) return;
    action();
    Every(until, action);
  });
}

// Taro's best game: 6 and 2 hits in turn, second by second (240 hits), 10
// misses: 230 points.
GameEntry TarosBest() {
  GameEntry game = PlayedGame("2026-06-10T10:00:00+00:00", "TARO", {{'a', 240}},
                              std::vector<MissIn>(10, MissIn{'a', "aa"}));
  for (int s = 0; s < HistorySeconds; ++s) game.hitsPerSecond[size_t(s)] = int16_t(s % 2 == 0 ? 6 : 2);
  return game;
}

// A history around it: a worse game of his, a practice minute and another
// player's game, both better.
std::vector<GameEntry> TarosHistory() {
  return {PlayedGame("2026-06-09T10:00:00+00:00", "TARO", {{'a', 150}}), TarosBest(),
          PlayedGame("2026-06-11T10:00:00+00:00", "TARO", {{'a', 400}}, {}, PlayMode::Practice),
          PlayedGame("2026-06-12T10:00:00+00:00", "HANAKO", {{'a', 500}})};
}

// The ghost's hits in the whole seconds before `elapsed` and its share of
// the second under way, counted here afresh.
int GhostHitsBy(const GameEntry& ghost, double elapsed) {
  int whole = elapsed >= 60 ? 60 : int(elapsed);
  int hits = 0;
  for (int s = 0; s < whole; ++s) hits += ghost.hitsPerSecond[size_t(s)];
  if (whole < 60) hits += int(ghost.hitsPerSecond[size_t(whole)] * (elapsed - whole));
  return hits;
}

// The readout's difference as it reads: "ahead 12" 12, "behind 5" -5,
// "level" 0; false for anything else.
bool ReadoutGap(const std::string& cells, int& gap) {
  if (cells.rfind("level", 0) == 0) return gap = 0, true;
  bool ahead = cells.rfind("ahead", 0) == 0, behind = cells.rfind("behind", 0) == 0;
  if (!ahead && !behind) return false;
  gap = std::stoi(cells.substr(ahead ? 5 : 6)) * (ahead ? 1 : -1);
  return true;
}

// A row of a kept screen without the blanks at its end.
std::string Trimmed(const std::string& screen, int row) {
  std::string text = ScreenTextRow(screen, row);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

VirtualRunResult Play(std::vector<const char*> args) {
  args.insert(args.begin(), "keydash");
  return VirtualRun([&] { KeydashMain(int(args.size()), args.data()); });
}

// One game at four keys a second, every one a hit, then the ranking.
void TypeAtFour() {
  VirtualWhen([] { return ScreenShows("RANKING"); }, [] { VirtualType("k"); });
  TypistPlan plan;
  plan.keysPerSecond = 4;
  plan.observe = false;
  StartTypist(plan);
}

class GhostRunTest : public VirtualTest {
 protected:
  TempDir dir;
};

TEST_F(GhostRunTest, TheGhostIsTheBestRankedGameAndTheReadoutItsDifferenceOfHits) {
  FreshProgram();
  WriteHistoryOf(".", TarosHistory());
  GameEntry best = TarosBest();
  auto samples = std::make_shared<int>(0);
  auto wrong = std::make_shared<std::string>();
  auto seenAhead = std::make_shared<bool>(false), seenBehind = std::make_shared<bool>(false);
  std::string title;
  Every([] { return ScreenShows("Try again? (Y/N)"); }, [=] {
    if (MarkerColumn() == 0 || TimeLeft <= 0 || TimeLeft >= 60) return;
    // The look comes inside a pass, whose poll found no key: the readout is
    // the pass before's, whose elapsed time is at most a tick older.
    int gap = 0;
    std::string cells = ScreenCells(10, 1, 10);
    double elapsed = toDouble(ElapsedSeconds);
    int now = Hits - GhostHitsBy(best, elapsed), tickBefore = Hits - GhostHitsBy(best, elapsed - 0.055);
    if (!ReadoutGap(cells, gap) || gap < now || gap > tickBefore)
      *wrong += "at " + std::to_string(elapsed) + " s: \"" + cells + "\", not " + std::to_string(now) + "\n";
    *seenAhead = *seenAhead || gap > 0;
    *seenBehind = *seenBehind || gap < 0;
    ++*samples;
  });
  VirtualWhen([] { return MarkerColumn() != 0; }, [&] { title = ScreenCells(1, 1, 20); });
  TypeAtFour();
  VirtualRunResult run = Play({"-s", "-g", "taro"});
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(title, " GHOST best: 230    ");
  EXPECT_GT(*samples, 1000);
  EXPECT_EQ(*wrong, "");
  EXPECT_TRUE(*seenAhead && *seenBehind) << "4 keys a second against 6 and 2 in turn";

  StoredHistory stored = ReadStoredHistory(".");
  ASSERT_EQ(stored.history.games.size(), 5u);
  const GameEntry& played = stored.history.games.back();
  EXPECT_EQ(played.mode, PlayMode::Ordinary);
  ASSERT_GT(played.score, 230);
  ASSERT_EQ(TypistPrompts().size(), 1u);
  const std::string& screen = TypistPrompts()[0].screen;
  EXPECT_EQ(Trimmed(screen, 10), std::string((80 - 38) / 2, ' ') + std::to_string(played.score - 230) +
                     " points ahead of your best game, 230");
  // Each second the ghost was faster keeps its square over the player's
  // points; where he was as fast, his points stand over it.
  for (int s = 1; s <= 60; ++s) {
    int ghostHits = best.hitsPerSecond[size_t(s - 1)];
    bool faster = ghostHits > played.hitsPerSecond[size_t(s - 1)];
    bool square = ScreenTextRow(screen, 25 - ghostHits).substr(size_t(9 + s), 1) == "\xfe";
    EXPECT_EQ(square, faster) << "second " << s;
  }
}

// The same session with and without a ghost writes the same bytes: the
// member file, the ranking and the history's new line.
TEST_F(GhostRunTest, AGhostChangesNothingTheGameRecords) {
  std::string files[2][3];
  for (int withGhost = 0; withGhost < 2; ++withGhost) {
    TempDir inner;
    FreshProgram();
    WriteHistoryOf(".", TarosHistory());
    TypeAtFour();
    VirtualRunResult run = withGhost ? Play({"-s", "-g", "taro"}) : Play({"-s", "taro"});
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    files[withGhost][0] = ReadWholeFile("keydash.mem");
    files[withGhost][1] = ReadWholeFile("keydash.rnk");
    files[withGhost][2] = ReadWholeFile("keydash.log");
  }
  EXPECT_EQ(files[0][0], files[1][0]);
  EXPECT_EQ(files[0][1], files[1][1]);
  EXPECT_EQ(files[0][2], files[1][2]);
  EXPECT_FALSE(files[0][2].empty());
}

TEST_F(GhostRunTest, TheDaysGhostIsTheClubsBestChallengeOfTheDayWhoeverPlayedIt) {
  FreshProgram();
  GameEntry hanakos = PlayedGame("2026-06-15T09:00:00+00:00", "HANAKO", {{'a', 200}}, {}, PlayMode::Daily);
  WriteHistoryOf(".", {PlayedGame("2026-06-14T11:00:00+00:00", "JIRO", {{'a', 300}}, {}, PlayMode::Daily),
                       hanakos,
                       PlayedGame("2026-06-15T10:00:00+00:00", "JIRO", {{'a', 400}}),
                       PlayedGame("2026-06-15T10:30:00+00:00", "TARO", {{'a', 150}}, {}, PlayMode::Daily)});
  std::string title;
  VirtualWhen([] { return MarkerColumn() != 0; }, [&] { title = ScreenCells(1, 1, 20); });
  TypeAtFour();
  VirtualRunResult run = Play({"-s", "-d", "-g", "taro"});
  ASSERT_EQ(TypistPrompts().size(), 1u);
  std::string end = Trimmed(TypistPrompts()[0].screen, 10);
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(title, " GHOST HANAKO: 200  ");
  StoredHistory stored = ReadStoredHistory(".");
  const GameEntry& played = stored.history.games.back();
  EXPECT_EQ(played.mode, PlayMode::Daily);
  EXPECT_NE(end.find(std::to_string(played.score - 200) + " points ahead of the day's best game (HANAKO), 200"),
            std::string::npos) << end;

  // Taro's game is the day's best now: the next player of the day races it.
  FreshProgram();
  VirtualWhen([] { return MarkerColumn() != 0; }, [&] { title = ScreenCells(1, 1, 20); });
  TypeAtFour();
  run = Play({"-s", "-d", "-g", "jiro"});
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  std::string taros = " GHOST TARO: " + std::to_string(played.score);
  taros.resize(20, ' ');
  EXPECT_EQ(title, taros);

  // The next day there is none yet.
  FreshProgram();
  VirtualSetDate(2026, 6, 16);
  VirtualWhen([] { return MarkerColumn() != 0; }, [&] { title = ScreenCells(1, 1, 20); });
  TypeAtFour();
  run = Play({"-s", "-d", "-g", "jiro"});
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(title, " GHOST: none today  ");
}

// No ranked game, or a history that cannot be read: the game plays as
// ever, with no readout and no end line, and row 1 says why.
TEST_F(GhostRunTest, NoGhostIsSaidOnTheStatusBar) {
  struct Case {
    const char* what;
    std::function<void()> history;
    const char* title;
    const char* notice;
  };
  const Case cases[] = {
      {"no history", [] {}, " GHOST: no game yet ", ""},
      {"practice only",
       [] { WriteHistoryOf(".", {PlayedGame("2026-06-10T10:00:00+00:00", "TARO", {{'a', 99}}, {}, PlayMode::Practice)}); },
       " GHOST: no game yet ", ""},
      {"a folder", [] { ASSERT_EQ(mkdir("keydash.log", 0755), 0); }, " GHOST: unreadable  ",
       "keydash: no ghost: cannot read keydash.log: "},
  };
  for (const Case& c : cases) {
    TempDir inner;
    FreshProgram();
    c.history();
    std::string title, readout;
    VirtualWhen([] { return MarkerColumn() != 0 && TimeLeft < 58; }, [&] {
      title = ScreenCells(1, 1, 20);
      readout = TrimmedScreenRow(10);
    });
    TypeAtFour();
    VirtualRunResult run = Play({"-s", "-g", "taro"});
    ASSERT_TRUE(run.failure.empty()) << c.what << run.failure;
    ASSERT_EQ(TypistPrompts().size(), 1u) << c.what;
    std::string end = Trimmed(TypistPrompts()[0].screen, 10);
    EXPECT_EQ(title, c.title) << c.what;
    EXPECT_EQ(readout, "") << c.what;
    EXPECT_EQ(end, "") << c.what;
    const std::string& said = VirtualStandardError();
    if (*c.notice != '\0') EXPECT_NE(said.find(c.notice), std::string::npos) << c.what << ": " << said;
    else EXPECT_EQ(said.find("no ghost"), std::string::npos) << c.what << ": " << said;
    EXPECT_EQ(UnpackRecords(ReadWholeFile("keydash.mem")).at(0).games, 1) << c.what;
  }
}

}  // namespace

namespace {

// A ghost in play twenty seconds into the minute, and the end with its
// line, checked whole against tests/screens/ghost-*.txt, in colour and
// under -m.
class WholeScreenGhost : public VirtualTest, public ::testing::WithParamInterface<bool> {
 protected:
  TempDir dir;
};

TEST_P(WholeScreenGhost, InPlayAndAtTheEnd) {
  bool mono = GetParam();
  FreshProgram();
  WriteHistoryOf(".", TarosHistory());
  std::string inPlay, end;
  VirtualWhen([] { return MarkerColumn() != 0 && TimeLeft == 40 && KeyboardWaiting() == 0; },
       [&] { inPlay = ScreenDump(); });
  VirtualWhen([] { return ScreenShows("Try again? (Y/N)"); }, [&] {
    end = ScreenDump();
    VirtualType("n");
  });
  VirtualWhen([] { return ScreenShows("RANKING"); }, [] { VirtualType("k"); });
  TypistPlan plan;
  plan.keysPerSecond = 4;
  plan.keys = "hhhhhhhhhhhhhhhhhhhm";
  plan.observe = false;
  plan.answers = "";
  StartTypist(plan);
  std::vector<const char*> args = {"-s", "-g", "taro"};
  if (mono) args.push_back("-m");
  VirtualRunResult run = Play(args);
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  std::string look = mono ? "-mono" : "";
  ExpectScreenFile("ghost-in-play" + look, inPlay);
  ExpectScreenFile("ghost-end" + look, end);
}

INSTANTIATE_TEST_SUITE_P(Looks, WholeScreenGhost, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Mono" : "Colour"); });

}  // namespace
