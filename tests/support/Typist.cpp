#include "tests/support/Typist.h"

#include "platform/Clock.h"
#include "platform/Keyboard.h"
#include "platform/virtual/Virtual.h"
#include "timesound/Clocks.h"

namespace {

constexpr int64_t MicrosPerSecond = 1000000;
constexpr uint8_t Blink = 0x87;

TypistPlan Plan;
std::vector<TypedKey> Log;
std::vector<AnsweredPrompt> Prompts;
std::vector<int64_t> GameStarts;
size_t PlanIndex = 0;
size_t AnswersGiven = 0;
int64_t NextSlot = -1;  // -1: the game has not been seen yet

// The next slot time half a slot off the whole seconds, from now on.
int64_t FirstSlot(int64_t gap) {
  int64_t now = VirtualNow();
  int64_t into = (MicrosPerSecond - ClockMicrosToNextSecond()) % MicrosPerSecond;
  int64_t wait = ((gap / 2 - into) % gap + gap) % gap;
  return now + wait;
}

// A wake-up at the slot, so that Idle() stops there.
void ScheduleSlot(int64_t at) {
  NextSlot = at;
  VirtualAt(at, [] {});
}

// The key a plan letter types where `expected` is due.
uint8_t KeyFor(char kind, uint8_t expected) {
  switch (kind) {
    case 'H':
      if (expected == '-') return 13;
      return (expected >= 'a' && expected <= 'z') ? uint8_t(expected - 32) : expected;
    case 'm':
      if (expected == ' ') return 13;
      if (expected == '-') return ' ';
      return 'x';
    case 'e':
      return 27;
    default:
      return expected;
  }
}

// The cells from `column` on hold `text`.
bool ShowsAt(int column, int row, const char* text) {
  for (int i = 0; text[i] != 0; ++i)
    if (VirtualCharacterAt(column + i, row) != uint8_t(text[i])) return false;
  return true;
}

// "Try again? (Y/N)" stands where the end of a game writes it: from column
// 32 of row 13, or of the row under a race's result.
bool ShowsPrompt() {
  for (int row = 1; row <= 24; ++row)
    if (ShowsAt(32, row, "Try again? (Y/N)")) return true;
  return false;
}

// The next answer; the plan starts over for the next game.
void Answer() {
  Prompts.push_back(AnsweredPrompt{VirtualNow(), SecondsOfDay(), VirtualScreenText()});
  VirtualTypeKey(uint8_t(Plan.answers[AnswersGiven++]));
  PlanIndex = 0;
  NextSlot = -1;
}

// One slot of the plan: the key for what the screen expects now.
void TypeSlot(int marker) {
  char kind = Plan.keys[PlanIndex++];
  if (PlanIndex == Plan.keys.size() && Plan.repeat) PlanIndex = 0;
  if (kind == '.') return;
  uint8_t expected = VirtualCharacterAt(marker, 11);
  uint8_t key = KeyFor(kind, expected);
  TypedKey typed{VirtualNow(), SecondsOfDay(), ReadTicks(), kind, key, expected, marker, {}, {}, -1, -1, 0, 0, {}};
  if (Plan.observe) {
    typed.line = VirtualScreenRow(11);
    typed.echo = VirtualScreenRow(12);
    typed.shownTime = BigNumberAt(31, 4);
    typed.shownScore = BigNumberAt(62, 4);
    typed.timeAttribute = VirtualAttributeAt(35, 4);
    typed.scoreAttribute = VirtualAttributeAt(66, 4);
  }
  if (Plan.keepScreens) typed.screen = VirtualScreenText();
  Log.push_back(std::move(typed));
  VirtualTypeKey(key);
}

// Called at every Idle(): answer a prompt, or type when a slot is due and
// the last key has been read.
void Play() {
  if (KeyboardWaiting() != 0) return;
  if (ShowsPrompt()) {
    if (AnswersGiven < Plan.answers.size()) Answer();
    return;
  }
  int marker = MarkerColumn();
  if (marker == 0) return;
  int64_t gap = int64_t(MicrosPerSecond / Plan.keysPerSecond);
  if (NextSlot < 0) {
    GameStarts.push_back(VirtualNow());
    ScheduleSlot(FirstSlot(gap));
    return;
  }
  if (VirtualNow() < NextSlot || PlanIndex >= Plan.keys.size()) return;
  TypeSlot(marker);
  ScheduleSlot(NextSlot + gap);
}

const char* const Glyphs[10][5] = {
    {"#####", "#   #", "#   #", "#   #", "#####"}, {"    #", "    #", "    #", "    #", "    #"},
    {"#####", "    #", "#####", "#    ", "#####"}, {"#####", "    #", "#####", "    #", "#####"},
    {"#   #", "#   #", "#####", "    #", "    #"}, {"#####", "#    ", "#####", "    #", "#####"},
    {"#####", "#    ", "#####", "#   #", "#####"}, {"#####", "    #", "    #", "    #", "    #"},
    {"#####", "#   #", "#####", "#   #", "#####"}, {"#####", "#   #", "#####", "    #", "    #"}};

// A glyph row: "#" cells and blank (or cleared) cells.
bool ShowsGlyphRow(int column, int row, const char* pattern) {
  for (int i = 0; i < 5; ++i) {
    uint8_t c = VirtualCharacterAt(column + i, row);
    if ((pattern[i] == '#') != (c == '#') || (c != '#' && c != ' ' && c != 0)) return false;
  }
  return true;
}

// The digit whose glyph fills the 5x5 block at column, row; -1 for none.
int DigitAt(int column, int row) {
  for (int digit = 0; digit < 10; ++digit) {
    bool same = true;
    for (int r = 0; r < 5 && same; ++r) same = ShowsGlyphRow(column, row + r, Glyphs[digit][r]);
    if (same) return digit;
  }
  return -1;
}

}  // namespace

void StartTypist(const TypistPlan& plan) {
  Plan = plan;
  Log.clear();
  Prompts.clear();
  GameStarts.clear();
  PlanIndex = 0;
  AnswersGiven = 0;
  NextSlot = -1;
  VirtualSetPlayer(Play);
}

const std::vector<TypedKey>& TypistLog() { return Log; }
const std::vector<AnsweredPrompt>& TypistPrompts() { return Prompts; }
const std::vector<int64_t>& TypistGameStarts() { return GameStarts; }

int MarkerColumn() {
  for (int column = 80; column >= 1; --column)
    if (VirtualCharacterAt(column, 12) == '_' && VirtualAttributeAt(column, 12) == Blink) return column;
  return 0;
}

int BigNumberAt(int unitsColumn, int row) {
  int hundreds = DigitAt(unitsColumn - 14, row);
  int tens = DigitAt(unitsColumn - 7, row);
  int units = DigitAt(unitsColumn, row);
  if (hundreds < 0 || tens < 0 || units < 0) return -1;
  return hundreds * 100 + tens * 10 + units;
}
