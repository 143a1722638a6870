/*
 * Turns UTF-8 into one code page 437 byte per character, so a string's size is its width in cells,
 * then writes it clipped to the 80 by 25 screen.
 */
#include "stats/screen/ScreenText.h"

#include "console/TextScreen.h"
#include "platform/Cp437.h"

std::string Codes(std::string_view utf8) {
  std::string codes;
  char32_t character = 0;
  size_t length;
  for (size_t at = 0; at < utf8.size(); at += length) {
    if (ReadUtf8(utf8, at, character, length) != Utf8Form::Character) {
      // Stepping a single byte keeps the loop moving past bytes that form no character.
      length = 1;
      codes += '?';
      continue;
    }
    int code = Cp437CodeOfGlyph(character);
    codes += code < 0 ? '?' : char(code);
  }
  return codes;
}

void PutCodes(int column, int row, uint8_t colour, std::string_view codes) {
  if (column > 80 || row < 1 || row > 25) return;
  // At column 78 three codes still fit, 81 - 78.
  if (int(codes.size()) > 81 - column) codes = codes.substr(0, size_t(81 - column));
  CurrentColumn = int16_t(column);
  CurrentRow = int16_t(row);
  SetColour(colour);
  WriteText(codes);
}

void PutText(int column, int row, uint8_t colour, std::string_view utf8) { PutCodes(column, row, colour, Codes(utf8)); }
