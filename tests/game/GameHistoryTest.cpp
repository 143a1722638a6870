// The history line of whole games in virtual time, built from what the
// typist typed and what the screen showed it, never from the game's notes.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameLoop.h"
#include "game/RandomWord.h"
#include "history/HistoryAppend.h"
#include "records/MemberFile.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/Typist.h"
#include "tests/support/VirtualFixture.h"
#include "timesound/Clocks.h"

namespace {

const std::string Header(HistoryHeaderLine());

// The word a column of the line on row 11 belongs to; a blank belongs to
// the word before it.
std::string WordUnder(const std::string& row, int column) {
  std::string line = row.substr(0, row.find_last_not_of(' ') + 1);
  size_t at = 0;
  while (at < line.size()) {
    size_t end = std::min(line.find(' ', at), line.size());
    if (size_t(column - 1) >= at && size_t(column - 1) <= end) return line.substr(at, end - at);
    at = end + 1;
  }
  return "";
}

std::string Shown(uint8_t code) { return code == ' ' ? "_" : std::string(1, char(code)); }

// A key typed as `typed` must show it: a control code (the typist's Enter)
// by its code, a blank as "_".
std::string TypedShown(uint8_t code) {
  if (code >= 0x20) return Shown(code);
  char text[8];
  std::snprintf(text, sizeof text, "U+%04X", code);
  return text;
}

// The virtual time at which the time of day reached `second`: 12:00:00.00
// at time 0, as every test starts.
int64_t MicrosOfSecond(int32_t second) { return int64_t(second - 12 * 3600) * 1000000; }

// The lap marks as the screen showed them at the first "Try again? (Y/N)":
// "(100): 14.92" from column 68 of rows 3 on.
std::string LapsShown() {
  if (TypistPrompts().empty()) return "?";
  std::istringstream rows(TypistPrompts()[0].screen);
  std::string row, laps;
  for (int number = 1; std::getline(rows, row); ++number) {
    if (number < 3 || row.size() < 80 || row[67] != '(') continue;
    std::string time = row.substr(73, 6);
    laps += (laps.empty() ? "" : " ") + time.substr(time.find_first_not_of(' '));
  }
  return laps;
}

// The line the history must hold for the keys the typist typed in the game
// that started at `start` (the second of the day) in a zone at UTC+09:00;
// `setBackAt` is the time of day at which the clock was set back, if it
// was, and `setBackMicros` the virtual time it was set back at.
std::string ExpectedLine(const std::string& nameField, int32_t start, int32_t setBackAt = -1,
                         int64_t setBackMicros = -1) {
  int hits = 0, misses = 0, seconds = setBackAt < 0 ? 60 : setBackAt - start;
  int64_t startMicros = MicrosOfSecond(start), endMicros = setBackMicros;
  std::string ended = "time";
  int perSecond[60] = {};
  std::map<uint8_t, int> byKey;
  std::string missed, missSeconds, typed;
  int32_t last = start;  // the time of day before the latest key
  for (const TypedKey& k : TypistLog()) {
    if (k.second >= start + 60) break;
    // A clock set back ends the game as if the time were up, after the
    // pass that judges a key typed then; that key counts in the second
    // before.
    bool setBack = k.second < start;
    int32_t second = setBack ? last : k.second;
    last = second;
    if (setBack) seconds = second - start;
    if (k.kind == 'e') {
      ended = "escape";
      seconds = second - start;
      endMicros = k.micros;
      break;
    }
    if (k.kind == 'm') {
      ++misses;
      missed += (missed.empty() ? "" : " ") + Shown(k.expected) + ":" + WordUnder(k.line, k.markerColumn);
      missSeconds += (missSeconds.empty() ? "" : " ") + std::to_string(second - start + 1);
      typed += (typed.empty() ? "" : " ") + TypedShown(k.key);
      if (misses == 27) {
        ended = "misses";
        seconds = second - start;
        endMicros = k.micros;
        break;
      }
      if (setBack) break;
      continue;
    }
    ++hits;
    ++perSecond[second - start];
    ++byKey[k.expected];
    if (setBack) break;
  }
  int keys = hits + misses;
  int tenths = keys == 0 ? 0 : (misses * 2000 + keys) / (2 * keys);  // half away from zero
  char started[64];
  std::snprintf(started, sizeof started, "2026-06-15T%02d:%02d:%02d+09:00", start / 3600, start / 60 % 60, start % 60);
  std::ostringstream line;
  line << started << ',' << nameField << ',' << hits << ',' << misses << ',' << hits - misses << ',' << tenths / 10
       << '.' << tenths % 10 << ',' << ended << ',' << seconds << ',';
  for (int s = 0; s < 60; ++s) line << (s == 0 ? "" : " ") << perSecond[s];
  line << ',';
  bool first = true;
  for (const auto& [code, count] : byKey) {
    line << (first ? "" : " ") << Shown(code) << '=' << count;
    first = false;
  }
  // The minute run out is the minute; an early end, the time to it.
  int64_t milliseconds = endMicros < 0 ? 60000 : (endMicros - startMicros + 500) / 1000;
  line << ',' << missed << ',' << milliseconds << ',' << LapsShown() << ',' << missSeconds << ',' << typed << ",\n";
  return line.str();
}

class GameHistoryTest : public VirtualTest {
 protected:
  TempDir dir;

  void SetUp() override {
    VirtualTest::SetUp();
    VirtualSetUtcOffset(9 * 3600);
    SeedRandomWords(1);
    HeldLastScore = 0;
    RecordMessage = String16();
    GamesNotKept = 0;
    SoundOn = false;
    OpenScreen();
  }

  // A new player, looked up as the play flow does.
  static void Enter(const char* name) {
    WriteWholeFile(MemberFileName, "");
    CurrentMember = MemberRecord{};
    CurrentMember.name.Assign(name);
    MemberFound = false;
    OpenMemberFile();
    FindMember();
  }

  static VirtualRunResult PlayGames() {
    return VirtualRun([] {
      do {
        BeginGameRecord(DateStamp());
      } while (PlayGame());
    });
  }
};

struct Game {
  const char* what;
  TypistPlan plan;
  const char* ending;
  const char* shows;  // a part the line must hold
};

std::ostream& operator<<(std::ostream& out, const Game& game) { return out << game.what; }

TypistPlan Plan(double rate, const std::string& keys, bool repeat) {
  TypistPlan plan;
  plan.keysPerSecond = rate;
  plan.keys = keys;
  plan.repeat = repeat;
  return plan;
}

std::string Repeat(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

class WholeGame : public GameHistoryTest, public ::testing::WithParamInterface<Game> {};

TEST_P(WholeGame, WritesTheLineOfWhatWasTyped) {
  const Game& game = GetParam();
  Enter("M\x9aLLER");
  StartTypist(game.plan);
  VirtualRunResult run = PlayGames();
  ASSERT_EQ(run.failure, "");
  ASSERT_FALSE(run.exited);
  std::string expected = ExpectedLine("M\xc3\x9cLLER", StartSecond);
  EXPECT_NE(expected.find(std::string(",") + game.ending + ","), std::string::npos) << expected;
  EXPECT_NE(expected.find(game.shows), std::string::npos) << expected;
  EXPECT_EQ(ReadWholeFile(HistoryFileName), Header + expected);
  EXPECT_EQ(GamesNotKept, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, WholeGame,
    ::testing::Values(
        // Six keys a second for the minute: capitals (Enter for "-") and a
        // wrong key every 20 keys, on letters, blanks and "-" alike.
        // Its three laps and its misses by the second, Enter typed for a
        // blank among them.
        Game{"TimeRunsOut", Plan(6, "hHHHHHHHHmHHHHHHHHHH", true), "time", ",60000,18.56 36.91 55.58,2 5 9 "},
        Game{"NoMiss", Plan(5, "h", true), "time", ",60000,19.88 39.88 59.87,,,\n"},
        Game{"UnderAHundred", Plan(1.5, "hhhm", true), "time", ",60000,,3 5 8 "},
        Game{"Escape", Plan(8, Repeat("h", 30) + "m" + Repeat("h", 10) + "........e", false), "escape", ",6,"},
        // 26.6 s: its length to the millisecond, where its seconds say 26.
        Game{"EscapeAt26Seconds", Plan(4, Repeat("h", 60) + "m" + Repeat("h", 44) + "e", false), "escape", ",26375,25.38,"},
        Game{"TwentySeventhMiss", Plan(7, "hhhh" + Repeat("hm", 27), false), "misses", ",misses,8,"}),
    [](const ::testing::TestParamInfo<Game>& info) { return std::string(info.param.what); });

// The plan of the minute-long game meets what the line must show: misses
// on a blank and on a letter, and a "-" typed as Enter.
TEST_F(GameHistoryTest, TheMinuteLongGameMissesBlanksAndLettersAndHitsADashWithEnter) {
  Enter("TARO");
  StartTypist(Plan(6, "hHHHHHHHHmHHHHHHHHHH", true));
  ASSERT_EQ(PlayGames().failure, "");
  bool blankMissed = false, letterMissed = false, enterHit = false;
  for (const TypedKey& k : TypistLog()) {
    blankMissed |= k.kind == 'm' && k.expected == ' ';
    letterMissed |= k.kind == 'm' && k.expected >= 'a' && k.expected <= 'z';
    enterHit |= k.kind == 'H' && k.key == 13;
  }
  EXPECT_TRUE(blankMissed);
  EXPECT_TRUE(letterMissed);
  EXPECT_TRUE(enterHit);
}

// The clock set back ten and a half seconds into the game (summer time
// ending, say): the game ends as if the time were up, after ten seconds.
TEST_F(GameHistoryTest, AClockSetBackEndsAsTimeAfterTheSecondsPlayed) {
  Enter("BACK");
  StartTypist(Plan(6, "hhhhhm", true));
  std::function<void()> watch = [&watch] {
    if (TypistGameStarts().empty()) return VirtualAfter(100000, watch);
    VirtualAt(TypistGameStarts()[0] + 10500000, [] { VirtualSetTimeOfDay(11, 0, 0); });
  };
  VirtualAfter(0, watch);
  VirtualRunResult run = PlayGames();
  ASSERT_EQ(run.failure, "");
  ASSERT_FALSE(TypistGameStarts().empty());
  int64_t setBackMicros = TypistGameStarts()[0] + 10500000;
  int32_t setBackAt = 12 * 3600 + int32_t(setBackMicros / 1000000);
  std::string expected = ExpectedLine("BACK", StartSecond, setBackAt, setBackMicros);
  EXPECT_NE(expected.find(",time,10,"), std::string::npos) << expected;
  EXPECT_EQ(ReadWholeFile(HistoryFileName), Header + expected);
}

// Two players in two processes at once: one header and both lines, whole.
TEST_F(GameHistoryTest, TwoPlayersAtOnceGiveTwoWholeLines) {
  WriteWholeFile(MemberFileName, "");
  std::vector<pid_t> children;
  for (const char* name : {"LEFT", "RIGHT"}) {
    pid_t child = fork();
    if (child == 0) {
      CurrentMember = MemberRecord{};
      CurrentMember.name.Assign(std::string(name) + std::string(8 - std::string(name).size(), ' '));
      MemberFound = false;
      StartTypist(Plan(8, "h", true));
      VirtualRunResult run = VirtualRun([] {
        OpenMemberFile();
        FindMember();
        BeginGameRecord(DateStamp());
        PlayGame();
      });
      WriteWholeFile(std::string("expected.") + name, ExpectedLine(name, StartSecond));
      _exit(run.failure.empty() && !run.exited ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::string log = ReadWholeFile(HistoryFileName);
  ASSERT_TRUE(log.starts_with(Header)) << log;
  std::string left = ReadWholeFile("expected.LEFT"), right = ReadWholeFile("expected.RIGHT");
  ASSERT_FALSE(left.empty());
  ASSERT_FALSE(right.empty());
  std::string lines = log.substr(Header.size());
  EXPECT_TRUE(lines == left + right || lines == right + left) << log;
}

TEST_F(GameHistoryTest, AGameRefusedAtMidnightWritesNoLine) {
  VirtualSetTimeOfDay(23, 57, 55, 50);
  Enter("OWL");
  VirtualSetPlayer([] {
    if (VirtualScreenRow(1).starts_with("Today meets tomorrow...")) VirtualType("k");
  });
  VirtualRunResult run = PlayGames();
  ASSERT_EQ(run.failure, "");
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_FALSE(FileExists(HistoryFileName));
  EXPECT_EQ(VirtualStandardError(), "");
}

}  // namespace
