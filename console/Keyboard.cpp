#include "console/Keyboard.h"

#include "console/TextScreen.h"
#include "platform/Exit.h"
#include "platform/Idle.h"
#include "platform/Keyboard.h"
#include "platform/Process.h"
#include "platform/Video.h"
#include "platform/Cp437.h"

static constexpr uint8_t CtrlC = 3;
static constexpr uint8_t Backspace = 8;
static constexpr uint8_t Enter = 13;
static constexpr uint8_t Escape = 27;
static constexpr int BreakExitCode = 255;

// When nothing is waiting the poll idles once and then answers 0.
uint8_t PollKey() { return KeyboardPoll(); }

void FlushKeys() { KeyboardFlush(); }

// Blocks for the next key; Ctrl-C is the console's break: the process ends
// at once, with the terminal handed back.
static uint8_t ReadKeyWithBreak() {
  while (KeyboardWaiting() == 0) Idle();
  uint8_t key = KeyboardTake();
  if (key == CtrlC) ProcessExit(BreakExitCode);
  return key;
}

static void Echo(uint8_t key) {
  char c = static_cast<char>(key);
  WriteStandardOutput(std::string_view(&c, 1));
}

void WaitKey() {
  FlushKeys();
  Echo(ReadKeyWithBreak());
}

bool KeyMatches(uint8_t typed, uint8_t expected) { return (typed | 0x20) == (expected | 0x20); }

static uint8_t UpperCase(uint8_t key) { return (key >= 'a' && key <= 'z') ? key - 32 : key; }

bool AskYesNo() {
  FlushKeys();
  for (;;) {
    uint8_t key = UpperCase(PollKey());
    if (key == 'Y') return true;
    if (key == 'N') return false;
  }
}

bool AskOkYesNoQuit(uint8_t mode) {
  GotoXY(30, 17);
  SetColour(23);
  WriteText("OK? (Yes/No/Quit)");
  SetColour(7);
  FlushKeys();
  uint8_t key = 0;
  while (key < Escape) key = PollKey();
  if (key == Escape || key == 'Q' || key == 'q') ProgramExit(mode, 0);
  return key == 'Y' || key == 'y';
}

static void StepCursorBack() {
  if (VideoCursorColumn > 0)
    VideoSetCursorPosition(VideoCursorRow, VideoCursorColumn - 1);
  else if (VideoCursorRow > 0)
    VideoSetCursorPosition(VideoCursorRow - 1, VideoColumns - 1);
}

// Takes back the last character: the cursor steps left and the cell is
// blanked, as the console's line editing does.
static void EraseLastEcho(String255& line) {
  --line.length;
  StepCursorBack();
  Echo(' ');
  StepCursorBack();
}

void ReadLine(String255& line) {
  line.length = 0;
  for (;;) {
    uint8_t key = ReadKeyWithBreak();
    if (key == Enter) break;
    if (key == 0) {
      ReadKeyWithBreak();  // a key without a code: its scan code is no text
    } else if (key == Backspace) {
      if (line.length > 0) EraseLastEcho(line);
    } else if (Cp437IsText(key) && line.length < 255) {  // control codes never enter a name
      line.Append(key);
      Echo(key);
    }
  }
  WriteStandardOutput("\n");
}
