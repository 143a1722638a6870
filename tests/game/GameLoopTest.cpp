// Whole games in virtual time: each is played by the typist (or a script)
// against the real member file in a temporary directory, and checked on the
// screen, in the speaker log and in the stored record.

#include "game/GameLoop.h"

#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "game/RandomWord.h"
#include "platform/Keyboard.h"
#include "platform/Video.h"
#include "records/MemberFile.h"
#include "timesound/Effects.h"
#include "timesound/Speaker.h"
#include "tests/support/Members.h"
#include "tests/support/Screen.h"
#include "tests/support/ScreenScript.h"
#include "tests/support/TempDir.h"
#include "tests/support/Typist.h"
#include "tests/support/VirtualFixture.h"
#include "tests/support/RecordFiles.h"
#include "timesound/Clocks.h"

namespace {

constexpr int64_t Second = 1000000;
constexpr int64_t TickMicros = 54925;  // a tick is 54925.4 µs
constexpr int32_t ResetSecond = 12 * 3600;  // the virtual clock starts at 12:00:00.00

// One stretch of sound from a gate-on to its gate-off, with the pitches it
// passed through.
struct Sound {
  int64_t from = 0, to = 0;
  std::vector<uint16_t> divisors;
};

std::vector<Sound> SoundsFrom(int64_t start) {
  std::vector<Sound> sounds;
  bool on = false;
  for (const SpeakerEvent& e : VirtualSpeakerLog()) {
    if (e.micros < start) {
      on = e.gate;
      continue;
    }
    if (e.gate && !on) sounds.push_back(Sound{e.micros, 0, {e.divisor}});
    else if (e.gate && sounds.back().divisors.back() != e.divisor) sounds.back().divisors.push_back(e.divisor);
    if (!e.gate && on) sounds.back().to = e.micros;
    on = e.gate;
  }
  return sounds;
}

bool IsMissBeep(const Sound& s) { return s.divisors == std::vector<uint16_t>{1024} && s.to - s.from <= 2 * TickMicros + 1; }
const std::vector<uint16_t> EndWarbleShape = {1024, 2048, 1024, 2048, 1024, 2048, 1024, 2048};
const std::vector<uint16_t> RecordFigure = {1024, 2048, 1024};

// The pitches of the sounding notes of a tune, in order.
std::vector<std::vector<uint16_t>> TuneNotes(std::string_view tune) {
  std::vector<std::vector<uint16_t>> notes;
  for (size_t i = 0; i + 1 < tune.size(); i += 2) {
    uint16_t divisor = NoteDivisor(uint8_t(tune[i]));
    if (divisor > 1) notes.push_back({divisor});
  }
  return notes;
}

std::vector<std::vector<uint16_t>> Shapes(const std::vector<Sound>& sounds, size_t from, size_t count) {
  std::vector<std::vector<uint16_t>> shapes;
  for (size_t i = from; i < from + count && i < sounds.size(); ++i) shapes.push_back(sounds[i].divisors);
  return shapes;
}

// The virtual time of the start of a second of the day.
int64_t MicrosOfSecond(int32_t second) { return (second - ResetSecond) * Second; }

// A lap mark as the player must see it, from the tick readings.
std::string LapMark(int score, uint16_t ticks) {
  char text[32];
  std::snprintf(text, sizeof text, "(%3d):%6.2f", score, uint16_t(ticks - StartTick) * 65536.0 / 1193180.0);
  return text;
}

// Attribute of a graph point in the second with `left` seconds left.
uint8_t GraphAttribute(int left) { return left <= 5 ? 0xC0 : left <= 10 ? 0x40 : left <= 30 ? 0x30 : 0x20; }
uint8_t TimeAttribute(int left) { return left <= 5 ? 0x84 : left <= 10 ? 0x04 : left <= 30 ? 0x03 : 0x02; }
uint8_t ScoreAttribute(int score) {
  if (score < 0) return 0x84;
  const int bounds[] = {400, 300, 250, 200, 150, 100};
  const uint8_t attributes[] = {0x07, 0x04, 0x05, 0x06, 0x02, 0x03};
  for (int i = 0; i < 6; ++i)
    if (score >= bounds[i]) return attributes[i];
  return 0x01;
}

int LineLengthOf(const std::string& row) { return int(row.find_last_not_of(' ') + 1); }

// The first seed whose lines, typed one after the other, meet `wanted`;
// the generator is left seeded with it, so the game draws those lines.
template <typename Wanted>
uint64_t SeedWhere(Wanted wanted) {
  for (uint64_t seed = 1; seed < 10000; ++seed) {
    SeedRandomWords(seed);
    std::string text;
    for (int line = 0; line < 10; ++line) {
      BuildLine();
      text += LineText.Str();
    }
    if (wanted(text)) {
      SeedRandomWords(seed);
      return seed;
    }
  }
  ADD_FAILURE() << "no seed gives the lines wanted";
  return 0;
}

class GameTest : public VirtualTest {
 protected:
  TempDir dir;

  void SetUp() override {
    VirtualTest::SetUp();
    SeedRandomWords(1);
    HeldLastScore = 0;
    RecordMessage = String16();
    OpenScreen();
  }

  // The file holds `stored`; the player is looked up as the play flow does.
  static void Enter(const char* name, const std::vector<MemberRecord>& stored = {}) {
    WriteWholeFile(MemberFileName, PackRecords(stored));
    CurrentMember = MemberRecord{};
    CurrentMember.name.Assign(name);
    MemberFound = false;
    OpenMemberFile();
    FindMember();
  }

  // Games as the play flow runs them, while the answer is Y.
  static VirtualRunResult PlayGames(std::vector<bool>* answers = nullptr) {
    return VirtualRun([&] {
      bool again = true;
      while (again) {
        BeginGameRecord(DateStamp());
        again = PlayGame();
        if (answers != nullptr) answers->push_back(again);
      }
    });
  }

  static std::string FileBytes() { return ReadWholeFile(MemberFileName); }
  static std::vector<MemberRecord> Stored() { return UnpackRecords(FileBytes()); }
};

TEST_F(GameTest, NoKeyAtAllEndsAfterSixtySecondsWithScoreZero) {
  Enter("NOBODY");
  TypistPlan plan;
  plan.keys = "";
  StartTypist(plan);
  std::vector<bool> answers;
  VirtualRunResult run = PlayGames(&answers);
  ASSERT_EQ(run.failure, "");
  ASSERT_FALSE(run.exited);
  EXPECT_EQ(answers, std::vector<bool>{false});

  EXPECT_EQ(Hits, 0);
  EXPECT_EQ(Misses, 0);
  EXPECT_EQ(Score, 0);
  EXPECT_EQ(TimeLeft, 0);
  EXPECT_EQ(toDouble(MissRate), 0.0);
  EXPECT_EQ(ScreenCells(11, 19, 61), " GAME OVER !  SCORE:   0  MISS-RATE:  0.0% ");
  EXPECT_EQ(ScreenCells(2, 65, 79), "Lap Time: **.**");
  EXPECT_EQ(ScreenCells(1, 21, 53), "  STAGE: 1  HIT:   0  MISS:   0  ");
  EXPECT_EQ(BigNumberAt(31, 4), 0);
  EXPECT_EQ(VirtualAttributeAt(31, 4), 0x84);
  EXPECT_EQ(BigNumberAt(62, 4), 0);
  EXPECT_EQ(VirtualAttributeAt(62, 4), 0x01);
  for (int row = 3; row <= 25; ++row) EXPECT_EQ(ScreenCells(row, 68, 80).find('('), std::string::npos) << row;
  for (int row = 14; row <= 25; ++row) {
    bool labelled = row == 15 || row == 20 || row == 24;
    EXPECT_EQ(ScreenCells(row, 11, 70), std::string(60, labelled ? '-' : ' ')) << row;
  }
  // No new record for a score of 0: "Cadet" alone centres at column 31.
  EXPECT_EQ(ScreenCells(12, 30, 48), "  Your Rank : Cadet");
  EXPECT_EQ(VirtualAttributeAt(44, 12), 0x70);
  EXPECT_EQ(ScreenCells(13, 32, 47), "Try again? (Y/N)");
  EXPECT_EQ(VirtualAttributeAt(32, 13), 0x87);

  // The minute is the time of day's: the game ends at the change of the
  // sixtieth second, warbles, and asks two changes of the second later.
  ASSERT_EQ(TypistGameStarts().size(), 1u);
  std::vector<Sound> sounds = SoundsFrom(TypistGameStarts()[0]);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].divisors, EndWarbleShape);
  EXPECT_EQ(sounds[0].from, MicrosOfSecond(StartSecond + 60));
  ASSERT_EQ(TypistPrompts().size(), 1u);
  EXPECT_EQ(TypistPrompts()[0].second, StartSecond + 62);

  std::vector<MemberRecord> stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].games, 1);
  EXPECT_EQ(stored[0].totalHits, 0);
  EXPECT_EQ(stored[0].totalMisses, 0);
  EXPECT_EQ(stored[0].bestScore, 0);
  EXPECT_EQ(stored[0].lastScore, 0);
  EXPECT_EQ(RecordMessage.length, 0);
}

// Eight keys a second, every other one in capitals (Enter for "-").
TEST_F(GameTest, SteadyTypistFillsLinesGraphLapMarksAndCounters) {
  // Every second key is a capital: a "-" among them is typed as Enter.
  SeedWhere([](const std::string& text) {
    for (size_t k = 1; k < 480; k += 2)
      if (text[k] == '-') return true;
    return false;
  });
  Enter("STEADY");
  TypistPlan plan;
  plan.keys = "hH";
  StartTypist(plan);
  VirtualRunResult run = PlayGames();
  ASSERT_EQ(run.failure, "");
  const int32_t start = StartSecond;
  std::vector<TypedKey> judged;
  for (const TypedKey& k : TypistLog())
    if (k.second < start + 60) judged.push_back(k);
  ASSERT_EQ(judged.size(), 480u);
  EXPECT_EQ(Hits, 480);
  EXPECT_EQ(Misses, 0);
  int enters = 0, capitals = 0;
  for (const TypedKey& k : judged) {
    enters += k.key == 13;
    capitals += k.key >= 'A' && k.key <= 'Z';
  }
  ASSERT_GT(enters, 0);
  EXPECT_GT(capitals, 200);

  // Lines: replaced only after their last character; the marker moves one
  // column per hit; row 12 holds what was typed (Enter leaves the old
  // marker), then the marker, then blanks.
  int lines = 1;
  for (size_t i = 1; i < judged.size(); ++i) {
    const TypedKey& before = judged[i - 1];
    const TypedKey& now = judged[i];
    if (now.line != before.line) {
      ++lines;
      EXPECT_EQ(before.markerColumn, LineLengthOf(before.line)) << i;
      EXPECT_EQ(now.markerColumn, 1) << i;
      EXPECT_EQ(now.echo, "_" + std::string(79, ' ')) << i;
      continue;
    }
    EXPECT_EQ(now.markerColumn, before.markerColumn + 1) << i;
    EXPECT_EQ(uint8_t(now.echo[before.markerColumn - 1]), before.key == 13 ? '_' : before.key) << i;
    EXPECT_EQ(now.echo[now.markerColumn - 1], '_') << i;
    EXPECT_EQ(now.echo.substr(now.markerColumn), std::string(80 - now.markerColumn, ' ')) << i;
    EXPECT_EQ(now.echo.substr(0, before.markerColumn - 1), before.echo.substr(0, before.markerColumn - 1)) << i;
  }
  const TypedKey& last = judged.back();
  int expectedStage = lines + (last.markerColumn == LineLengthOf(last.line) ? 1 : 0);
  EXPECT_GT(lines, 5);
  EXPECT_EQ(Stage, expectedStage);
  EXPECT_EQ(ScreenCells(1, 21, 53), "  STAGE:" + IntText(expectedStage, 2) + "  HIT: 480  MISS:   0  ");

  // The counters as the typist saw them before each key.
  for (size_t i = 0; i < judged.size(); ++i) {
    int left = 60 - (judged[i].second - start);
    EXPECT_EQ(judged[i].shownTime, left) << i;
    EXPECT_EQ(judged[i].timeAttribute, TimeAttribute(left)) << i;
    EXPECT_EQ(judged[i].shownScore, int(i)) << i;
    EXPECT_EQ(judged[i].scoreAttribute, ScoreAttribute(int(i))) << i;
  }

  // The graph: each second's hits stacked up from row 24 in the column of
  // that second, the key as typed, coloured by the seconds left.
  std::map<int32_t, int> inSecond;
  for (const TypedKey& k : judged) {
    int n = ++inSecond[k.second];
    int column = 11 + (k.second - start);
    int row = 25 - n;
    int left = 60 - (k.second - start);
    if (k.key == 13) {
      bool labelled = row == 20 || row == 24;
      EXPECT_EQ(VirtualCharacterAt(column, row), labelled ? '-' : 0) << column << "," << row;
      continue;
    }
    EXPECT_EQ(VirtualCharacterAt(column, row), k.key) << column << "," << row;
    EXPECT_EQ(VirtualAttributeAt(column, row), GraphAttribute(left)) << column << "," << row;
  }
  EXPECT_EQ(inSecond.size(), 60u);
  EXPECT_EQ(ScreenCells(16, 11, 70), std::string(60, ' '));

  // Lap marks at 100, 200, 300 and 400 with the elapsed time of their key.
  for (int k = 1; k <= 4; ++k)
    EXPECT_EQ(ScreenCells(k + 2, 68, 79), LapMark(100 * k, judged[100 * k - 1].ticks)) << k;
  EXPECT_EQ(ScreenCells(3, 68, 73), "(100):");
  EXPECT_EQ(ScreenCells(7, 68, 80), std::string(13, ' '));

  EXPECT_EQ(BigNumberAt(31, 4), 0);
  EXPECT_EQ(VirtualAttributeAt(35, 4), 0x84);
  EXPECT_EQ(BigNumberAt(62, 4), 480);
  EXPECT_EQ(VirtualAttributeAt(66, 4), 0x07);
  EXPECT_EQ(ScreenCells(11, 19, 61), " GAME OVER !  SCORE: 480  MISS-RATE:  0.0% ");
  EXPECT_EQ(ScreenCells(12, 19, 60), " New record! Your Rank : Marshal of QUEXA ");
  EXPECT_EQ(VirtualAttributeAt(20, 12), 0x87);
  EXPECT_EQ(VirtualAttributeAt(31, 12), 0x07);
  EXPECT_EQ(VirtualAttributeAt(45, 12), 0x60);

  // Sounds of the game: no beep while typing, the end warble at the sixtieth
  // second, the new-record warble, and the top fanfare.
  std::vector<Sound> sounds = SoundsFrom(TypistGameStarts()[0]);
  ASSERT_GE(sounds.size(), 5u);
  EXPECT_EQ(sounds[0].divisors, EndWarbleShape);
  EXPECT_EQ(sounds[0].from, MicrosOfSecond(start + 60));
  for (size_t i = 1; i <= 4; ++i) EXPECT_EQ(sounds[i].divisors, RecordFigure) << i;
  std::vector<std::vector<uint16_t>> fanfare = TuneNotes(Fanfare400);
  EXPECT_EQ(Shapes(sounds, 5, sounds.size()), fanfare);

  std::vector<MemberRecord> stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].games, 1);
  EXPECT_EQ(stored[0].totalHits, 480);
  EXPECT_EQ(stored[0].bestScore, 480);
  EXPECT_EQ(stored[0].lastScore, 480);
  EXPECT_EQ(toDouble(stored[0].recentAverage), 480.0);
}

// Miss, hit, miss, hit ... at four keys a second: the 27th miss ends the
// game with time left.
TEST_F(GameTest, MissesShowTheExpectedLettersAndTheTwentySeventhEndsTheGame) {
  // The misses fall on the first 27 characters: one of them a blank.
  SeedWhere([](const std::string& text) { return text.substr(0, 27).find(' ') != std::string::npos; });
  Enter("MISSER");
  TypistPlan plan;
  plan.keysPerSecond = 4;
  plan.keys = "mh";
  StartTypist(plan);
  VirtualRunResult run = PlayGames();
  ASSERT_EQ(run.failure, "");
  const std::vector<TypedKey>& log = TypistLog();
  ASSERT_GE(log.size(), 53u);
  std::string expectedLetters;
  int blanks = 0;
  for (size_t i = 0; i < 53; ++i) {
    if (log[i].kind != 'm') continue;
    expectedLetters += char(log[i].expected);
    if (log[i].expected == ' ') {
      ++blanks;
      EXPECT_EQ(log[i].key, 13);  // Enter is no blank
    }
    if (i + 1 < 53) {  // the marker stays on the character missed
      EXPECT_EQ(log[i + 1].markerColumn, log[i].markerColumn) << i;
      EXPECT_EQ(log[i + 1].line, log[i].line) << i;
      EXPECT_EQ(log[i + 1].shownScore, 1) << i;
      EXPECT_EQ(log[i + 1].scoreAttribute, 0x84) << i;
    }
  }
  ASSERT_GT(blanks, 0);
  EXPECT_EQ(Misses, 27);
  EXPECT_EQ(Hits, 26);
  EXPECT_EQ(Score, -1);
  EXPECT_EQ(MissLetters.Str(), expectedLetters);
  EXPECT_EQ(ScreenCells(1, 54, 80), expectedLetters);
  for (int column = 54; column <= 80; ++column) EXPECT_EQ(VirtualAttributeAt(column, 1), 0x05) << column;
  EXPECT_EQ(ScreenCells(1, 33, 53), "HIT:  26  MISS:  27  ");

  // Time was left; the counter keeps it.
  int left = 60 - (log[52].second - StartSecond);
  EXPECT_GT(left, 40);
  EXPECT_EQ(TimeLeft, left);
  EXPECT_EQ(BigNumberAt(31, 4), left);
  EXPECT_EQ(VirtualAttributeAt(35, 4), 0x02);
  EXPECT_EQ(BigNumberAt(62, 4), 1);
  EXPECT_EQ(VirtualAttributeAt(66, 4), 0x84);
  EXPECT_EQ(ScreenCells(11, 19, 61), " GAME OVER !  SCORE:  -1  MISS-RATE: 50.9% ");
  EXPECT_EQ(ScreenCells(12, 30, 48), "  Your Rank : Cadet");

  // A beep for every miss, at the moment of its key; then the end warble.
  std::vector<Sound> sounds = SoundsFrom(TypistGameStarts()[0]);
  std::vector<int64_t> beeps;
  for (const Sound& s : sounds)
    if (IsMissBeep(s)) beeps.push_back(s.from);
  std::vector<int64_t> missTimes;
  for (size_t i = 0; i < 53; ++i)
    if (log[i].kind == 'm') missTimes.push_back(log[i].micros);
  EXPECT_EQ(beeps, missTimes);
  ASSERT_GT(sounds.size(), 27u);
  EXPECT_EQ(sounds[27].divisors, EndWarbleShape);

  std::vector<MemberRecord> stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].totalHits, 26);
  EXPECT_EQ(stored[0].totalMisses, 27);
  EXPECT_EQ(stored[0].bestScore, 0);
  EXPECT_EQ(stored[0].lastScore, -1);
}

// 100 hits, a miss (99), a hit (100 again), a pause and Escape.
TEST_F(GameTest, EscapeEndsThePassAndLapMarksAreWrittenAgain) {
  Enter("QUITTER");
  TypistPlan plan;
  plan.keys = std::string(100, 'h') + "mh....e";
  plan.repeat = false;
  plan.keepScreens = true;
  StartTypist(plan);
  VirtualRunResult run = PlayGames();
  ASSERT_EQ(run.failure, "");
  const std::vector<TypedKey>& log = TypistLog();
  ASSERT_EQ(log.size(), 103u);
  EXPECT_EQ(ScreenTextRow(log[100].screen, 3).substr(67, 12), LapMark(100, log[99].ticks));
  EXPECT_EQ(ScreenTextRow(log[101].screen, 3).substr(67, 12), LapMark(100, log[99].ticks));
  EXPECT_EQ(log[101].shownScore, 99);
  EXPECT_EQ(ScreenTextRow(log[102].screen, 3).substr(67, 12), LapMark(100, log[101].ticks));
  ASSERT_NE(log[101].ticks, log[102].ticks);
  EXPECT_EQ(ScreenCells(3, 68, 79), LapMark(100, log[102].ticks));
  EXPECT_EQ(ScreenCells(4, 68, 80), std::string(13, ' '));

  EXPECT_TRUE(EscapePressed);
  EXPECT_EQ(Hits, 101);
  EXPECT_EQ(Misses, 1);
  EXPECT_EQ(TimeLeft, 0);
  EXPECT_EQ(BigNumberAt(31, 4), 0);
  EXPECT_EQ(VirtualAttributeAt(35, 4), 0x84);
  EXPECT_EQ(BigNumberAt(62, 4), 100);
  EXPECT_EQ(VirtualAttributeAt(66, 4), 0x03);
  EXPECT_EQ(ScreenCells(11, 19, 61), " GAME OVER !  SCORE: 100  MISS-RATE:  1.0% ");
  EXPECT_EQ(ScreenCells(12, 20, 57), " New record! Your Rank : Pilot Officer");

  // The game ends in the pass that read Escape: the warble starts then.
  std::vector<Sound> sounds = SoundsFrom(TypistGameStarts()[0]);
  ASSERT_EQ(sounds.size(), 1u + 1u + 4u);
  EXPECT_TRUE(IsMissBeep(sounds[0]));
  EXPECT_EQ(sounds[0].from, log[100].micros);
  EXPECT_EQ(sounds[1].divisors, EndWarbleShape);
  EXPECT_EQ(sounds[1].from, log[102].micros);
  for (size_t i = 2; i < 6; ++i) EXPECT_EQ(sounds[i].divisors, RecordFigure);

  std::vector<MemberRecord> stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].totalHits, 101);
  EXPECT_EQ(stored[0].totalMisses, 1);
  EXPECT_EQ(stored[0].bestScore, 100);
}

// A key typed after the flush, in the countdown's last second, is the
// game's first key; one typed before it is lost.  Sound off: nothing sounds.
TEST_F(GameTest, KeyTypedInTheLastSecondOfTheCountdownIsJudgedFirst) {
  SoundOn = false;
  SeedRandomWords(11);
  std::string first(1, char(RandomWord().At(1)));
  SeedRandomWords(11);
  Enter("EAGER");
  FollowScreenScript({{11, "READY !", "x"}, {11, "GO !!!!", first}, {13, "Try again? (Y/N)", "n"}});
  VirtualRunResult run = PlayGames();
  ASSERT_EQ(run.failure, "");
  EXPECT_EQ(ScreenStepsTaken(), 3u);
  EXPECT_EQ(Hits, 1);
  EXPECT_EQ(Misses, 0);
  EXPECT_EQ(VirtualCharacterAt(11, 24), uint8_t(first[0]));
  EXPECT_EQ(VirtualAttributeAt(11, 24), 0x20);
  EXPECT_EQ(ScreenCells(1, 33, 53), "HIT:   1  MISS:   0  ");
  EXPECT_TRUE(VirtualSpeakerLog().empty());
  EXPECT_EQ(ScreenCells(12, 24, 53), " New record! Your Rank : Cadet");
  std::vector<MemberRecord> stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].totalHits, 1);
  EXPECT_EQ(stored[0].bestScore, 1);
}

// Started half a second into 23:57:54 with sound off, the countdown ends at
// the change to 23:57:59, the last second at which a game may start.
TEST_F(GameTest, GameStartingAtTwentyThreeFiftySevenFiftyNineRuns) {
  SoundOn = false;
  VirtualSetTimeOfDay(23, 57, 54, 50);
  Enter("LATE");
  FollowScreenScript({{13, "Try again? (Y/N)", "n"}});
  VirtualRunResult run = PlayGames();
  ASSERT_EQ(run.failure, "");
  EXPECT_FALSE(run.exited);
  EXPECT_EQ(StartSecond, 86279);
  EXPECT_EQ(ScreenCells(11, 19, 61), " GAME OVER !  SCORE:   0  MISS-RATE:  0.0% ");
  EXPECT_EQ(Stored()[0].games, 1);
}

TEST_F(GameTest, GameStartingAtTwentyThreeFiftyEightEndsTheProgram) {
  SoundOn = false;
  VirtualSetTimeOfDay(23, 57, 55, 50);
  MemberRecord known = MakeMember({.name = "OWL     ", .registered = "2026- 1- 1", .games = 4, .bestScore = 120,
                                   .lastScore = 90, .previousScore = 80});
  Enter("OWL     ", {known});
  std::string screen;
  VirtualSetPlayer([&] {
    if (screen.empty() && VirtualScreenRow(1).starts_with("Today meets tomorrow...")) {
      screen = VirtualScreenText();
      VirtualType("k");
    }
  });
  std::string before;
  VirtualRunResult run = VirtualRun([&] {
    BeginGameRecord(DateStamp());
    before = FileBytes();
    PlayGame();
  });
  ASSERT_EQ(run.failure, "");
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(StartSecond, 86280);
  ASSERT_FALSE(screen.empty());
  EXPECT_EQ(ScreenTextRow(screen, 1), "Today meets tomorrow..." + std::string(57, ' '));
  EXPECT_EQ(ScreenTextRow(screen, 2).substr(0, 45), "KEYDASH version1.0  (C) 2026 the KEYDASH team");
  for (int row = 3; row <= 25; ++row) EXPECT_EQ(ScreenTextRow(screen, row), std::string(80, ' ')) << row;
  EXPECT_EQ(VideoGetMode(), ShellVideoMode);
  // The record as BeginGameRecord left it: the last score held at 0.
  EXPECT_EQ(FileBytes(), before);
  EXPECT_EQ(Stored()[0].lastScore, 0);
  EXPECT_EQ(Stored()[0].games, 4);
}

// A member whose best is 259 scores 260 twice: a new record the first time
// only.  With the message the row-12 text starts at column 24, without it
// at column 30.
TEST_F(GameTest, NewRecordOnlyAboveTheStoredBest) {
  MemberRecord known = MakeMember({.name = "KAZUKO  ", .registered = "2025-12- 1", .games = 5, .totalHits = 1000,
                                   .totalMisses = 50, .bestScore = 259, .lastScore = 200, .previousScore = 180});
  Enter("KAZUKO  ", {known});
  TypistPlan plan;
  plan.keys = std::string(260, 'h');
  plan.repeat = false;
  plan.answers = "yn";
  StartTypist(plan);
  std::vector<bool> answers;
  VirtualRunResult run = PlayGames(&answers);
  ASSERT_EQ(run.failure, "");
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  ASSERT_EQ(TypistPrompts().size(), 2u);
  ASSERT_EQ(TypistGameStarts().size(), 2u);
  EXPECT_EQ(ScreenTextRow(TypistPrompts()[0].screen, 12).substr(22, 33), " New record! Your Rank : Captain ");
  EXPECT_EQ(ScreenTextRow(TypistPrompts()[1].screen, 12).substr(28, 21), "  Your Rank : Captain");
  EXPECT_EQ(ScreenTextRow(TypistPrompts()[1].screen, 12).find("New record!"), std::string::npos);
  EXPECT_EQ(VirtualAttributeAt(43, 12), 0x10);

  // The warble for the record in the first game only; the Captain's
  // fanfare after both.
  std::vector<std::vector<uint16_t>> fanfare = TuneNotes(Fanfare250);
  std::vector<Sound> first = SoundsFrom(TypistGameStarts()[0]);
  std::vector<Sound> second = SoundsFrom(TypistGameStarts()[1]);
  size_t firstGame = first.size() - second.size() - 11;  // the next countdown: tune and three beeps
  ASSERT_EQ(firstGame, 1u + 4u + fanfare.size());
  EXPECT_EQ(first[0].divisors, EndWarbleShape);
  for (size_t i = 1; i <= 4; ++i) EXPECT_EQ(first[i].divisors, RecordFigure);
  EXPECT_EQ(Shapes(first, 5, fanfare.size()), fanfare);
  ASSERT_EQ(second.size(), 1u + fanfare.size());
  EXPECT_EQ(second[0].divisors, EndWarbleShape);
  EXPECT_EQ(Shapes(second, 1, fanfare.size()), fanfare);

  std::vector<MemberRecord> stored = Stored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].games, 7);
  EXPECT_EQ(stored[0].totalHits, 1520);
  EXPECT_EQ(stored[0].bestScore, 260);
  EXPECT_EQ(stored[0].lastScore, 260);
  EXPECT_EQ(stored[0].previousScore, 260);
  EXPECT_EQ(toDouble(stored[0].recentAverage), 240.0);  // 260, 260, 200
}

// Fifty keys a second, typed from the lines the game will draw: a second's
// 24th hit lands on row 1 and later ones are not drawn; lap marks run down
// to row 25 ("(2300):") and none is drawn below it; the score counter shows
// only its last three digits.
TEST_F(GameTest, FasterThanTheScreenDrawsOnlyInsideIt) {
  SoundOn = false;
  SeedRandomWords(9);
  std::string text;
  for (int line = 0; line < 60; ++line) {
    BuildLine();
    text += LineText.Str();
  }
  SeedRandomWords(9);
  Enter("FLASH");
  constexpr int64_t Gap = 20000;
  // Keys half a gap off the whole seconds from the start of play; the few
  // whose time passed before the first look go at once, in that second.
  int64_t firstKey = 0;
  size_t typed = 0;
  VirtualSetPlayer([&] {
    if (firstKey == 0 && MarkerColumn() == 1) firstKey = VirtualNow() / Second * Second + Gap / 2;
    if (firstKey != 0 && typed < text.size() && firstKey + int64_t(typed) * Gap <= VirtualNow()) {
      while (typed < text.size() && firstKey + int64_t(typed) * Gap <= VirtualNow()) VirtualTypeKey(uint8_t(text[typed++]));
      VirtualAt(firstKey + int64_t(typed) * Gap, [] {});
    }
    if (VirtualScreenRow(13).find("Try again? (Y/N)") != std::string::npos && KeyboardWaiting() == 0) VirtualType("n");
  });
  VirtualRunResult run = PlayGames();
  ASSERT_EQ(run.failure, "");
  EXPECT_EQ(Hits, 3000);
  EXPECT_EQ(Misses, 0);
  EXPECT_EQ(BigNumberAt(62, 4), 0);
  EXPECT_EQ(VirtualAttributeAt(66, 4), 0x07);
  std::map<int32_t, std::string> inSecond;
  for (size_t k = 0; k < text.size(); ++k) {
    int32_t second = ResetSecond + int32_t((firstKey + int64_t(k) * Gap) / Second);
    if (second < StartSecond + 60) inSecond[second] += text[k];
  }
  ASSERT_EQ(inSecond.size(), 60u);
  for (const auto& [second, keys] : inSecond) {
    ASSERT_EQ(keys.size(), 50u);
    int column = 11 + (second - StartSecond);
    for (int n = 1; n <= 24; ++n) {
      int row = 25 - n;
      // The counters, the line, the stage and the hit counts, and at the
      // end the question, are drawn over the points that reach them.
      bool counters = row >= 4 && row <= 8 && ((column >= 17 && column <= 35) || (column >= 48 && column <= 66));
      bool status = row == 1 && ((column >= 29 && column <= 30) || (column >= 37 && column <= 53));
      bool prompt = row == 13 && column >= 32 && column <= 47;
      bool redrawn = counters || status || prompt || row == 11 || row == 12;
      if (!redrawn) {
        EXPECT_EQ(VirtualCharacterAt(column, row), uint8_t(keys[n - 1])) << column << "," << row;
      }
    }
    if (column < 68) {
      EXPECT_EQ(VirtualCharacterAt(column, 25), 0) << column;
    }
  }
  // Lap marks: their first columns are under the graph of the last seconds,
  // and those of 900 and 1000 went with the line rows at the end.
  for (int k = 1; k <= 22; ++k) {
    if (k == 9 || k == 10) continue;
    int close = k < 10 ? 72 : 73;
    EXPECT_EQ(ScreenCells(k + 2, close, close + 1), "):") << k;
  }
  EXPECT_EQ(ScreenCells(25, 1, 74), std::string(67, ' ') + "(2300):");
  EXPECT_EQ(Stored()[0].bestScore, 3000);
}

// The clock set back an hour ten seconds into the game ends it at once, as
// if the time were up.
TEST_F(GameTest, ClockSetBackEndsTheGame) {
  SoundOn = false;
  Enter("BACK");
  int64_t setBack = 0;
  VirtualSetPlayer([&, script = true]() mutable {
    if (setBack == 0 && VirtualCharacterAt(1, 12) == '_') {
      setBack = VirtualNow() + 10 * Second;
      VirtualAt(setBack, [] { VirtualSetTimeOfDay(11, 0, 0); });
    }
    if (script && VirtualScreenRow(13).find("Try again? (Y/N)") != std::string::npos) {
      script = false;
      VirtualType("n");
    }
  });
  VirtualRunResult run = PlayGames();
  ASSERT_EQ(run.failure, "");
  EXPECT_EQ(TimeLeft, 0);
  EXPECT_EQ(BigNumberAt(31, 4), 0);
  EXPECT_EQ(ScreenCells(11, 19, 61), " GAME OVER !  SCORE:   0  MISS-RATE:  0.0% ");
  EXPECT_EQ(Stored()[0].games, 1);
  EXPECT_LT(VirtualNow(), setBack + 5 * Second);
}

// Each line is the words drawn, joined by single blanks, as long as they fit
// in 79 characters; the word that does not fit is drawn and dropped.
TEST(BuildLine, JoinsTheWordsDrawnThatFitAndDropsTheNext) {
  SeedRandomWords(42);
  std::vector<std::string> draws;
  for (int i = 0; i < 4000; ++i) draws.push_back(RandomWord().Str());
  SeedRandomWords(42);
  size_t next = 0;
  for (int line = 0; line < 300; ++line) {
    std::string expected = draws[next++];
    while (expected.size() + 1 + draws[next].size() <= 79) expected += " " + draws[next++];
    ++next;  // drawn, did not fit
    BuildLine();
    ASSERT_EQ(LineText.Str(), expected) << line;
    EXPECT_GE(LineText.length, 64);
    EXPECT_LE(LineText.length, 79);
  }
}

}  // namespace
