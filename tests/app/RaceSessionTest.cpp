// Whole sessions of `keydash -r` in virtual time against scripted racers
// (tests/support/RaceScript.h), who write the race file as their games
// would: the lobby's rules, the lanes on the board while the minute runs,
// who is out, the result, and what each racer's game leaves in the member
// file and the history.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/StartUp.h"
#include "game/GameLoop.h"
#include "game/RandomWord.h"
#include "history/HistoryAppend.h"
#include "records/MemberFile.h"
#include "records/RaceFile.h"
#include "tests/support/RaceScript.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/Screen.h"
#include "tests/support/TempDir.h"
#include "tests/support/VirtualWhen.h"
#include "tests/support/Typist.h"
#include "tests/support/VirtualFixture.h"

namespace {

constexpr int64_t Second = 1000000;

bool RowShows(int row, const std::string& text) { return VirtualScreenRow(row).find(text) != std::string::npos; }

// `action` the first time `moment` holds, for at most 200 s of virtual time.
void When(std::function<bool()> moment, std::function<void()> action) { VirtualWhen(moment, action, 200 * Second); }

// The board's row for a racer: his name's first six characters, the mark,
// the score.
std::string BoardRow(int row) { return ScreenCells(row, 71, 80); }
// The row of the board that shows `name`, or 0.
int BoardRowOf(const std::string& name) {
  for (int row = 14; row <= 24; ++row)
    if (BoardRow(row).rfind(name, 0) == 0) return row;
  return 0;
}

// The left half of a result row, without the blanks at its end.
std::string LeftHalf(const std::string& screen, int row) {
  std::string half = ScreenTextRow(screen, row).substr(0, 40);
  return half.substr(0, half.find_last_not_of(' ') + 1);
}

// The field of a history line (no quoted fields in these tests).
std::string Field(const std::string& line, int index) {
  size_t at = 0;
  for (int i = 0; i < index; ++i) at = line.find(',', at) + 1;
  return line.substr(at, line.find(',', at) - at);
}

// The history's lines after its header.
std::vector<std::string> HistoryLines() {
  std::vector<std::string> lines;
  std::string text = ReadWholeFile(HistoryFileName);
  for (size_t at = text.find('\n') + 1; at < text.size();) {
    size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The ISO form of a second since 1970 in the virtual machine's zone (UTC).
std::string Started(int64_t second) {
  int64_t local = second % 86400;
  char text[40];
  std::snprintf(text, sizeof text, "2026-06-15T%02lld:%02lld:%02lld+00:00", static_cast<long long>(local / 3600),
                static_cast<long long>(local / 60 % 60), static_cast<long long>(local % 60));
  return text;
}

// The first line of a race whose seed is `seed`.
std::string FirstLineOf(uint64_t seed) {
  BeginSharedWords(seed);
  BuildLine();
  EndSharedWords();
  return LineText.Str();
}

class RaceSession : public VirtualTest {
 protected:
  TempDir dir;

  VirtualRunResult Run(std::vector<const char*> args) {
    args.insert(args.begin(), "keydash");
    return VirtualRun([&] { KeydashMain(static_cast<int>(args.size()), args.data()); });
  }
  // A key at the ranking, the session's last wait.
  static void LeaveTheRanking() {
    When([] { return RowShows(1, "RANKING"); }, [] { VirtualType("k"); });
  }
};

// Alone in the folder the player opens the race and starts it with Enter:
// a race of one, on the race's own lines, ends with its result, and the
// game is his as any game is.
TEST_F(RaceSession, AloneThePlayerOpensTheRaceAndStartsItWithEnter) {
  When([] { return ScreenShows("Press Enter to start the race now."); }, [] { VirtualType("\r"); });
  TypistPlan plan;
  plan.keys = std::string(40, 'h') + "e";
  plan.repeat = false;
  StartTypist(plan);
  LeaveTheRanking();
  VirtualRunResult run = Run({"-s", "-r", "taro"});
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(run.exitCode, 0);

  RaceHeader race = ReadRaceHeader();
  ASSERT_NE(race.start, 0);
  ASSERT_FALSE(TypistLog().empty());
  EXPECT_EQ(TypistLog().front().line.substr(0, FirstLineOf(race.seed).size()), FirstLineOf(race.seed));
  ASSERT_EQ(TypistPrompts().size(), 1u);
  const std::string& result = TypistPrompts()[0].screen;
  EXPECT_NE(ScreenTextRow(result, 1).find("RACE: 2026- 6-15"), std::string::npos) << result;
  EXPECT_EQ(LeftHalf(result, 4), "\x10  1. TARO        40    40    0  escape");

  std::vector<std::string> lines = HistoryLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Field(lines[0], 0), Started(race.start));
  EXPECT_EQ(Field(lines[0], 2), "40");
  EXPECT_EQ(Field(lines[0], 6), "escape");
  EXPECT_EQ(Field(lines[0], 15), "race") << "a race's minute, by its mode";
  std::vector<MemberRecord> members = UnpackRecords(ReadWholeFile(MemberFileName));
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0].games, 1);
  EXPECT_EQ(members[0].bestScore, 40);
}

// The player joins HANAKO's lobby; JIRO joins ten seconds later; nobody
// presses Enter, so the race starts by itself 30 s after JIRO's join.  On
// the board, HANAKO's score is never more than a second late; JIRO, killed
// ten seconds in, shows as out within 2.5 s and the race goes on; the
// player, ending early, watches until HANAKO's minute is over, then sees
// the result, and Y takes him to the lobby of a new race.
TEST_F(RaceSession, JoinedRaceStartsByItselfAndEndsWhenTheLastRacerHasFinished) {
  constexpr uint64_t Seed = 4242;
  OpenRaceAs("HANAKO", Seed);
  RunScriptedRacer(1, "HANAKO", RacerPlan{.hitsPerSecond = 5});
  int64_t jiroJoined = -1;
  VirtualAfter(10 * Second, [&] {
    jiroJoined = RaceClockCentis() / 100;
    int slot = JoinRaceAs("JIRO");
    RunScriptedRacer(slot, "JIRO", RacerPlan{.hitsPerSecond = 3, .quietAt = VirtualNow() + 50 * Second});
  });
  std::string lobby;
  When([] { return ScreenShows("JIRO") && ScreenShows("HANAKO starts the race with Enter."); }, [&] { lobby = VirtualScreenText(); });

  // Once a second of the minute: HANAKO's score on the board against what
  // she has written, and the second JIRO is first shown out.
  int64_t startCentis = -1, jiroOutShown = -1;
  std::vector<std::string> lateness;
  std::function<void()> watch = [&] {
    RaceHeader race = ReadRaceHeader();
    int64_t now = RaceClockCentis();
    if (race.start != 0 && now >= race.start * 100 + 100 && now < race.start * 100 + 5900) {
      startCentis = race.start * 100;
      int row = BoardRowOf("HANAKO");
      int shown = row == 0 ? -1 : std::stoi(BoardRow(row).substr(7));
      int lateBy = int((now - startCentis) * 5 / 100) - shown;  // hits she made that the board lacks
      if (row == 0 || lateBy > 5) lateness.push_back(std::to_string(now) + ": " + BoardRow(row));
      int jiro = BoardRowOf("JIRO");
      if (jiroOutShown < 0 && jiro != 0 && BoardRow(jiro).substr(7) == "out") jiroOutShown = now;
    }
    if (race.start == 0 || now < race.start * 100 + 6000) VirtualAfter(Second, watch);
  };
  VirtualAfter(Second / 2, watch);

  TypistPlan plan;
  plan.keys = std::string(100, 'h') + "e";
  plan.repeat = false;
  plan.answers = "y";
  StartTypist(plan);
  When([] { return ScreenShows("Press Enter to start the race now.") && TypistPrompts().size() == 1; },
       [] { VirtualType("\x1b"); });
  LeaveTheRanking();
  VirtualRunResult run = Run({"-s", "-r", "taro"});
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(run.exitCode, 0);

  EXPECT_NE(lobby.find("Race opened by HANAKO"), std::string::npos) << lobby;
  EXPECT_NE(lobby.find("  1 HANAKO"), std::string::npos) << lobby;
  EXPECT_NE(lobby.find("\x10 2 TARO"), std::string::npos) << lobby;
  EXPECT_NE(lobby.find("  3 JIRO"), std::string::npos) << lobby;
  ASSERT_GT(jiroJoined, 0);
  ASSERT_GT(startCentis, 0);
  EXPECT_EQ(startCentis / 100, jiroJoined + RaceLobbySeconds + RaceLeadSeconds);
  EXPECT_TRUE(lateness.empty()) << lateness.front();
  EXPECT_EQ(TypistLog().front().line.substr(0, FirstLineOf(Seed).size()), FirstLineOf(Seed));

  // JIRO went quiet 50 s after his join, 14 s into the minute.
  int64_t quiet = (jiroJoined + 50) * 100;
  ASSERT_GT(jiroOutShown, 0) << "JIRO never shown out";
  EXPECT_LE(jiroOutShown - quiet, RaceOutCentis + 100);

  // The result waited for HANAKO's whole minute.
  ASSERT_GE(TypistPrompts().size(), 1u);
  const AnsweredPrompt& result = TypistPrompts()[0];
  EXPECT_GE(result.second, startCentis / 100 % 86400 + 60);
  EXPECT_EQ(LeftHalf(result.screen, 4), "   1. HANAKO     300   300    0  time");
  EXPECT_EQ(LeftHalf(result.screen, 5), "\x10  2. TARO       100   100    0  escape");
  EXPECT_EQ(ScreenTextRow(result.screen, 6).substr(0, 10), "   -  JIRO");
  EXPECT_EQ(ScreenTextRow(result.screen, 6).substr(31, 5), "  out");

  // Y: the lobby of a new race, opened by the player himself, which he
  // left with Escape.
  EXPECT_EQ(ReadRaceSlot(1).substr(0, 7), "LANE L ");
  EXPECT_NE(ReadRaceSlot(1).find(" TARO "), std::string::npos);
  EXPECT_EQ(ReadRaceSlot(2), "");
  std::vector<std::string> lines = HistoryLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Field(lines[0], 0), Started(startCentis / 100));
  EXPECT_EQ(Field(lines[0], 1), "TARO");
}

// The racer who opened the lobby goes quiet: the earliest racer still in
// it may start the race with Enter.
TEST_F(RaceSession, EnterPassesOnWhenTheOpenerGoesQuiet) {
  OpenRaceAs("HANAKO", 7);
  RunScriptedRacer(1, "HANAKO", RacerPlan{.quietAt = 2 * Second});
  bool toldHanakoStarts = false;
  When([] { return ScreenShows("HANAKO starts the race with Enter."); }, [&] { toldHanakoStarts = true; });
  int64_t enterAt = -1;
  When([] { return ScreenShows("Press Enter to start the race now."); },
       [&] {
         enterAt = VirtualNow();
         VirtualType("\r");
       });
  TypistPlan plan;
  plan.keys = "hhhe";
  plan.repeat = false;
  StartTypist(plan);
  LeaveTheRanking();
  VirtualRunResult run = Run({"-s", "-r", "taro"});
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_TRUE(toldHanakoStarts);
  // Her last beat came at most 100 ms before she went quiet.
  EXPECT_GE(enterAt, 2 * Second - Second / 10 + RaceOutCentis * 10000);
  EXPECT_LE(enterAt, 2 * Second + RaceOutCentis * 10000 + Second / 5);
  ASSERT_EQ(TypistPrompts().size(), 1u);
  EXPECT_NE(ScreenTextRow(TypistPrompts()[0].screen, 5).find("HANAKO"), std::string::npos);
  EXPECT_NE(ScreenTextRow(TypistPrompts()[0].screen, 5).find("out"), std::string::npos);
}

// Escape in the lobby: the lane says the player left, the session ends
// with the ranking, and no game is recorded.
TEST_F(RaceSession, EscapeLeavesTheLobby) {
  OpenRaceAs("HANAKO", 7);
  RunScriptedRacer(1, "HANAKO", RacerPlan{});
  When([] { return ScreenShows(" 2 TARO"); }, [] { VirtualType("\x1b"); });
  LeaveTheRanking();
  VirtualRunResult run = Run({"-s", "-r", "taro"});
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(run.exitCode, 0);
  std::string lane = ReadRaceSlot(2);
  EXPECT_EQ(lane.substr(0, 7), "LANE L ") << lane;
  EXPECT_EQ(ReadRaceHeader().start, 0);
  EXPECT_TRUE(HistoryLines().empty());
}

// In a folder with the sticky bit, HANAKO's race runs in a race file of
// hers: the player's lobby says a race is under way and by when it is
// over, and opens his race in that file once it is, not a second later.
TEST_F(RaceSession, ARaceUnderWayInAnotherMembersFileIsWaitedFor) {
  OpenRaceAs("HANAKO", 5);
  int64_t start = RaceClockCentis() / 100 + 3;
  WriteRaceStart(start);
  RunScriptedRacer(1, "HANAKO", RacerPlan{});
  VirtualFilesOfAnotherMember(VirtualFilesNamed({RaceFileName}));
  std::string waiting;
  When([] { return ScreenShows("A race is under way"); }, [&] { waiting = VirtualScreenText(); });
  int64_t openedAt = -1;
  When([] { return ScreenShows("Press Enter to start the race now."); },
       [&] {
         openedAt = RaceClockCentis();
         VirtualType("\x1b");
       });
  LeaveTheRanking();
  VirtualRunResult run = Run({"-s", "-r", "taro"});
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(run.exitCode, 0);

  auto row = [&waiting](int number) {
    std::string text = ScreenTextRow(waiting, number);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(row(6), "  A race is under way in this folder: yours opens here once it is over.") << waiting;
  EXPECT_EQ(row(7), "  It is over by 12: 1: 9 at the latest.") << waiting;  // 66 s after the start
  EXPECT_GE(openedAt, (start + RaceOverSeconds + 1) * 100);
  EXPECT_LT(openedAt, (start + RaceOverSeconds + 2) * 100);
  EXPECT_NE(ReadRaceSlot(1).find(" TARO "), std::string::npos);
  EXPECT_EQ(ReadRaceSlot(2), "");
  EXPECT_EQ(VirtualFilesNamed({RaceFileName}).size(), 1u);
  EXPECT_TRUE(HistoryLines().empty());
}

// More racers than the board has rows: the leader, a row of dots, and the
// nine around the player, whose place says where he stands.
TEST_F(RaceSession, ManyRacersShowTheLeaderAndTheNearest) {
  OpenRaceAs("R1", 11);
  RunScriptedRacer(1, "R1", RacerPlan{.hitsPerSecond = 10, .startAt = 3 * Second});
  for (int i = 2; i <= 24; ++i) {
    std::string name = "R" + std::to_string(i);
    RunScriptedRacer(JoinRaceAs(name), name, RacerPlan{.hitsPerSecond = 10.0 - 0.4 * i});
  }
  std::string board;
  When([] { return MarkerColumn() != 0 && RaceClockCentis() >= (ReadRaceHeader().start + 20) * 100; },
       [&] {
         for (int row = 13; row <= 24; ++row) board += BoardRow(row) + "\n";
       });
  TypistPlan plan;
  plan.keysPerSecond = 3;
  plan.keys = std::string(66, 'h') + "e";
  plan.repeat = false;
  StartTypist(plan);
  LeaveTheRanking();
  VirtualRunResult run = Run({"-s", "-r", "taro"});
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  // At 20 s: R1 200, R2 184, ... R17 64, R18 56, and TARO at three hits a
  // second about 60: 18th of 25, the 14th to the 22nd on rows 16 to 24.
  std::vector<std::string> rows;
  for (size_t at = 0; at < board.size(); at = board.find('\n', at) + 1) rows.push_back(board.substr(at, 10));
  ASSERT_EQ(rows.size(), 12u) << board;
  EXPECT_EQ(rows[0], "18th of 25") << board;
  EXPECT_EQ(rows[1].substr(0, 7), "R1     ") << board;
  EXPECT_EQ(rows[2], std::string(10, '\xfa')) << board;
  EXPECT_EQ(rows[7].substr(0, 6), "TARO  ") << board;
  for (int i = 3; i < 12; ++i) EXPECT_EQ(rows[size_t(i)].find("out"), std::string::npos) << board;
}

}  // namespace
