#include "console/TextScreen.h"

#include <cstdlib>
#include <string>

#include "platform/Process.h"
#include "platform/Video.h"

int16_t CurrentColumn = 0;
int16_t CurrentRow = 0;
uint8_t CurrentAttribute = 0;
bool MonoDisplay = false;

bool NoColourAsked() {
  const char* asked = std::getenv("NO_COLOR");
  return asked != nullptr && *asked != '\0';
}

void SetVideoMode(uint8_t mode) { VideoSetMode(mode); }

uint8_t GetVideoMode() { return VideoGetMode(); }

// Bit 5 of the start line hides the cursor; the rest of the shape is kept.
void SetCursorVisible(bool visible) { VideoSetCursorVisible(visible); }

void GotoXY(int16_t column, int16_t row) {
  CurrentColumn = column;
  CurrentRow = row;
  VideoSetCursorPosition(row - 1, column - 1);
}

// Codes 0 and 8 are black on black, 1-7 a colour on black, 8-15 black on a
// colour, 16-23 blinking colour on black, 24 and up blinking black on a
// colour; the monochrome rule first forces every colour number to 7.
uint8_t ColourAttribute(uint8_t code, bool mono) {
  if (mono) code |= 7;
  if (code == 0) return 0x00;
  if (code <= 7) return code;
  if (code <= 15) return static_cast<uint8_t>((code - 8) * 16);
  if (code <= 23) return static_cast<uint8_t>(0x80 + (code - 16));
  return static_cast<uint8_t>(0x80 + (code & 7) * 16);
}

void SetColour(uint8_t code) { CurrentAttribute = ColourAttribute(code, MonoDisplay); }

// Bell, backspace, line feed and carriage return are commands to the PC's
// write-string service, not glyphs: their cells keep what they held.
static bool IsWriteCommand(uint8_t code) { return code == 7 || code == 8 || code == 10 || code == 13; }

// The glyphs between two commands go to video memory in one write.
void WriteText(std::string_view text) {
  int row = CurrentRow - 1;
  int column = CurrentColumn - 1;
  const uint8_t* codes = reinterpret_cast<const uint8_t*>(text.data());
  size_t runStart = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !IsWriteCommand(codes[i])) continue;
    if (i > runStart)
      VideoWriteString(row, column + static_cast<int>(runStart), CurrentAttribute, codes + runStart,
                       static_cast<int>(i - runStart));
    runStart = i + 1;
  }
  CurrentColumn = static_cast<int16_t>(CurrentColumn + text.size());
}

static void BlankRowAt(int16_t row) {
  CurrentColumn = 1;
  CurrentRow = row;
  CurrentAttribute = 0x07;
  static const std::string blanks(80, '\0');
  WriteText(blanks);
}

void ClearScreen() {
  for (int16_t row = 1; row <= 25; ++row) BlankRowAt(row);
  CurrentColumn = 1;
  CurrentRow = 1;
  CurrentAttribute = 0x07;
  GotoXY(1, 1);
}

void ClearRow(int16_t row) { BlankRowAt(row); }

void WriteStandardOutput(std::string_view text) { ProcessWriteStandardOutput(text); }

// Green while more than half a minute is left, then cyan, red, blinking red.
uint8_t TimeColour(int16_t timeLeft) {
  if (timeLeft <= 5) return 20;
  if (timeLeft <= 10) return 4;
  if (timeLeft <= 30) return 3;
  return 2;
}
