#include "game/GameScreen.h"

#include <string>
#include <vector>

#include "platform/Idle.h"
#include "platform/Keyboard.h"
#include "records/MemberFile.h"
#include "tests/support/Screen.h"
#include "tests/support/VirtualFixture.h"

namespace {

constexpr int64_t Second = 1000000;

std::vector<std::string> BlankScreen() { return std::vector<std::string>(25, std::string(80, ' ')); }

void Put(std::vector<std::string>& screen, int column, int row, const std::string& text) {
  screen[row - 1].replace(column - 1, text.size(), text);
}

const char* const Zero[5] = {"#####", "#   #", "#   #", "#   #", "#####"};
const char* const Six[5] = {"#####", "#    ", "#####", "#   #", "#####"};

void PutGlyph(std::vector<std::string>& screen, int column, const char* const glyph[5]) {
  for (int r = 0; r < 5; ++r) Put(screen, column, 4 + r, glyph[r]);
}

// The game screen as it must stand before the countdown, for TARO.
std::vector<std::string> ExpectedGameScreen() {
  std::vector<std::string> screen = BlankScreen();
  Put(screen, 1, 1, " KEYDASH version1.0   STAGE: 1  HIT:   0  MISS:   0   PLAYER'S NAME: TARO");
  Put(screen, 65, 2, "Lap Time:");
  Put(screen, 11, 4, "TIME:");
  Put(screen, 41, 4, "SCORE:");
  PutGlyph(screen, 17, Zero);
  PutGlyph(screen, 24, Six);
  PutGlyph(screen, 31, Zero);
  PutGlyph(screen, 48, Zero);
  PutGlyph(screen, 55, Zero);
  PutGlyph(screen, 62, Zero);
  const std::string dashes(60, '-');
  Put(screen, 8, 15, "10:" + dashes);
  Put(screen, 8, 20, " 5:" + dashes);
  Put(screen, 8, 24, " 1:" + dashes);
  return screen;
}

struct Area {
  int fromColumn, toColumn, fromRow, toRow;
  uint8_t colour, mono;  // attribute with colours, and under -m
};

// Every cell of the screen that is not light grey on black.
const Area ColouredAreas[] = {
    {1, 20, 1, 1, 0x30, 0x70},   {21, 53, 1, 1, 0x70, 0x70},  {54, 80, 1, 1, 0x20, 0x70},
    {17, 21, 4, 8, 0x02, 0x07},  {24, 28, 4, 8, 0x02, 0x07},  {31, 35, 4, 8, 0x02, 0x07},
    {48, 52, 4, 8, 0x01, 0x07},  {55, 59, 4, 8, 0x01, 0x07},  {62, 66, 4, 8, 0x01, 0x07},
    {8, 70, 15, 15, 0x01, 0x07}, {8, 70, 20, 20, 0x01, 0x07}, {8, 70, 24, 24, 0x01, 0x07}};

uint8_t ExpectedAttribute(int column, int row, bool mono) {
  for (const Area& a : ColouredAreas)
    if (column >= a.fromColumn && column <= a.toColumn && row >= a.fromRow && row <= a.toRow)
      return mono ? a.mono : a.colour;
  return 0x07;
}

class GameScreenTest : public VirtualTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GameScreenTest, DrawsTheWholeLayout) {
  MonoDisplay = GetParam();
  OpenScreen();
  CurrentMember = MemberRecord{};
  CurrentMember.name.Assign("TARO    ");
  GotoXY(40, 12);
  SetColour(28);
  WriteText("left over from before");
  DrawGameScreen();
  std::vector<std::string> expected = ExpectedGameScreen();
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(VirtualScreenRow(row), expected[row - 1]) << "row " << row;
  int wrong = 0;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      if (VirtualAttributeAt(column, row) != ExpectedAttribute(column, row, MonoDisplay) && ++wrong <= 5)
        ADD_FAILURE() << "attribute at column " << column << ", row " << row << ": "
                      << int(VirtualAttributeAt(column, row));
  // The name ends at column 77; its trailing blanks are written, the rest
  // of the label row stays as the label left it.
  EXPECT_EQ(VirtualCharacterAt(77, 1), ' ');
  EXPECT_EQ(VirtualCharacterAt(80, 1), ' ');
}

INSTANTIATE_TEST_SUITE_P(ColourAndMono, GameScreenTest, ::testing::Values(false, true));

struct Seen {
  int64_t micros;
  std::string lamps;       // columns 32-46 of row 11
  std::string attributes;  // their attributes as hex pairs
};


// One stretch of sound: from a gate-on to the gate-off.
struct Sound {
  int64_t from, to;
  uint16_t divisor;
};

std::vector<Sound> Sounds() {
  std::vector<Sound> sounds;
  bool on = false;
  for (const SpeakerEvent& e : VirtualSpeakerLog()) {
    if (e.gate && !on) sounds.push_back({e.micros, 0, e.divisor});
    if (!e.gate && on) sounds.back().to = e.micros;
    on = e.gate;
  }
  return sounds;
}

class CountdownTest : public VirtualTest, public ::testing::WithParamInterface<bool> {};

// Started half a second into a second: the lamps, READY and GO follow the
// changes of the second; keys typed before the flush are lost, a key typed
// in the last second is kept for the game.
TEST_P(CountdownTest, StepsSoundsAndTheLastSecond) {
  SoundOn = GetParam();
  OpenScreen();
  std::vector<Seen> seen;
  int64_t goSeen = -1;
  VirtualSetPlayer([&] {
    std::string lamps = VirtualScreenRow(11).substr(31, 15);
    if (lamps != std::string(15, ' ') && (seen.empty() || seen.back().lamps != lamps))
      seen.push_back({VirtualNow(), lamps, ScreenAttributesHex(11, 32, 46)});
    if (lamps.find("READY") != std::string::npos && KeyboardWaiting() == 0) VirtualType("r");
    if (lamps.find("GO") != std::string::npos && goSeen < 0) {
      goSeen = VirtualNow();
      VirtualType("g");
      VirtualAt(goSeen / Second * Second + 900000, [] { VirtualType("k"); });
    }
  });
  int64_t returned = 0;
  std::string waiting;
  VirtualRunResult run = VirtualRun([&] {
    VirtualAfter(Second / 2, [] {});
    Idle();
    RunCountdown();
    returned = VirtualNow();
    while (KeyboardWaiting() > 0) waiting += char(KeyboardTake());
  });
  ASSERT_EQ(run.failure, "");
  ASSERT_FALSE(run.exited);

  const std::vector<std::string> lamps = {"O O O          ", "O O O   READY !", "0 O O   READY !", "0 0 O   READY !",
                                          "0 0 0   GO !!!!"};
  ASSERT_EQ(seen.size(), lamps.size());
  for (size_t i = 0; i < lamps.size(); ++i) EXPECT_EQ(seen[i].lamps, lamps[i]) << i;
  EXPECT_EQ(seen[1].attributes, "040404040202020284848484848484");
  EXPECT_EQ(seen[4].attributes, "040404040202020202020202020202");

  // The tune fills the first second after the lamps; each step after READY
  // waits for a change of the second.
  int64_t firstLamp = SoundOn ? 3 * Second : 2 * Second;
  EXPECT_EQ(returned, firstLamp + 3 * Second);
  std::vector<Sound> sounds = Sounds();
  if (!SoundOn) {
    EXPECT_TRUE(VirtualSpeakerLog().empty());
    EXPECT_EQ(waiting, "gk");
    return;
  }
  EXPECT_EQ(waiting, "k");  // "g" was typed during GoBeep, before the flush
  ASSERT_EQ(sounds.size(), 8u + 3u);  // the tune's eight notes, then three beeps
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_GE(sounds[i].from, 1 * Second);
    EXPECT_LT(sounds[i].to, seen[1].micros + 1);
  }
  const Sound beeps[3] = {{firstLamp, 0, 2048}, {firstLamp + Second, 0, 2048}, {firstLamp + 2 * Second, 0, 1024}};
  const int ticks[3] = {2, 2, 8};
  for (int i = 0; i < 3; ++i) {
    const Sound& s = sounds[8 + i];
    EXPECT_EQ(s.from, beeps[i].from) << i;
    EXPECT_EQ(s.divisor, beeps[i].divisor) << i;
    EXPECT_GT(s.to - s.from, (ticks[i] - 1) * 54925) << i;
    EXPECT_LE(s.to - s.from, ticks[i] * 54926) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(SoundOnAndOff, CountdownTest, ::testing::Values(true, false));

TEST_F(VirtualTest, ClearLineRowsBlanksRowsElevenAndTwelveOnly) {
  OpenScreen();
  SetColour(12);
  for (int16_t row = 10; row <= 13; ++row) {
    GotoXY(1, row);
    WriteText(std::string(80, 'z'));
  }
  ClearLineRows();
  EXPECT_EQ(VirtualScreenRow(10), std::string(80, 'z'));
  EXPECT_EQ(VirtualScreenRow(13), std::string(80, 'z'));
  for (int16_t row = 11; row <= 12; ++row)
    for (int column = 1; column <= 80; ++column) EXPECT_EQ(VirtualAttributeAt(column, row), 0x07);
  EXPECT_EQ(VirtualScreenRow(11), std::string(80, ' '));
  EXPECT_EQ(VirtualCharacterAt(1, 11), 0);  // cleared cells, not blanks
  EXPECT_EQ(VirtualCharacterAt(1, 12), ' ');
  EXPECT_EQ(CurrentAttribute, 0x07);
}

TEST(ScoreColour, BandsFromTheTop) {
  struct Case { int16_t score; uint8_t code; };
  const Case cases[] = {{-32768, 20}, {-1, 20}, {0, 1},   {99, 1},  {100, 3}, {149, 3},  {150, 2},   {199, 2},
                        {200, 6},     {249, 6}, {250, 5}, {299, 5}, {300, 4}, {399, 4}, {400, 7}, {32767, 7}};
  MonoDisplay = false;
  for (const Case& c : cases) {
    CurrentAttribute = 0xEE;
    ScoreColour(c.score);
    EXPECT_EQ(CurrentAttribute, ColourAttribute(c.code, false)) << c.score;
  }
}

TEST(TimeColour, BandsFromTheTop) {
  struct Case { int16_t timeLeft; uint8_t code; };
  const Case cases[] = {{-1, 20}, {0, 20}, {5, 20}, {6, 4}, {10, 4}, {11, 3}, {30, 3}, {31, 2}, {60, 2}};
  for (const Case& c : cases) EXPECT_EQ(TimeColour(c.timeLeft), c.code) << c.timeLeft;
  CurrentAttribute = 0xEE;
  TimeColour(3);
  EXPECT_EQ(CurrentAttribute, 0xEE);  // it only answers
}

}  // namespace
