#include "stats/ScreenText.h"

#include <cmath>
#include <cstdio>

#include "console/TextScreen.h"
#include "stats/Utf8.h"

std::string Codes(std::string_view utf8) {
  std::string codes;
  size_t at = 0;
  char32_t character;
  while (at < utf8.size()) {
    if (!NextUtf8(utf8, at, character)) {
      ++at;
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
  if (int(codes.size()) > 81 - column) codes = codes.substr(0, size_t(81 - column));
  CurrentColumn = int16_t(column);
  CurrentRow = int16_t(row);
  SetColour(colour);
  WriteText(codes);
}

void PutText(int column, int row, uint8_t colour, std::string_view utf8) { PutCodes(column, row, colour, Codes(utf8)); }

std::string Decimal1(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", std::round(value * 10) / 10 + 0.0);
  return text;
}

std::string Right(std::string_view text, int width) {
  int length = Utf8Width(text);
  return std::string(size_t(length < width ? width - length : 0), ' ') + std::string(text);
}

std::string Left(std::string_view text, int width) {
  int length = Utf8Width(text);
  return std::string(text) + std::string(size_t(length < width ? width - length : 0), ' ');
}
