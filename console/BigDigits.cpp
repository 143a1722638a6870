// The big digits of the game screen: three 5x5 glyphs of "#" and blanks.

#include "console/BigDigits.h"

#include "console/TextScreen.h"

const char* const DigitGlyphs[10][5] = {
    {"#####", "#   #", "#   #", "#   #", "#####"},  // 0
    {"    #", "    #", "    #", "    #", "    #"},  // 1
    {"#####", "    #", "#####", "#    ", "#####"},  // 2
    {"#####", "    #", "#####", "    #", "#####"},  // 3
    {"#   #", "#   #", "#####", "    #", "    #"},  // 4
    {"#####", "#    ", "#####", "    #", "#####"},  // 5
    {"#####", "#    ", "#####", "#   #", "#####"},  // 6
    {"#####", "    #", "    #", "    #", "    #"},  // 7
    {"#####", "#   #", "#####", "#   #", "#####"},  // 8
    {"#####", "#   #", "#####", "    #", "    #"},  // 9
};

// Units are drawn first, so each glyph leaves the write position where the
// digit to its left begins.
void DrawBigDigit(int16_t digit) {
  if (digit < 0 || digit > 9) return;
  for (int row = 0; row < 4; ++row) {
    WriteText(DigitGlyphs[digit][row]);
    CurrentColumn -= 5;
    CurrentRow += 1;
  }
  WriteText(DigitGlyphs[digit][4]);
  CurrentColumn -= 12;
  CurrentRow -= 4;
}

// Units first at the write position, then tens and hundreds to their left.
void DrawBigNumber(int16_t n) {
  for (int place = 0; place < 3; ++place) {
    DrawBigDigit(static_cast<int16_t>(n % 10));
    n = static_cast<int16_t>(n / 10);
  }
}
