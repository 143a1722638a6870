#pragma once
// Numbers in three 5x5 digit glyphs of "#" and blanks.

#include <cstdint>

// Glyph rows of the digits 0..9, five characters each.
extern const char* const DigitGlyphs[10][5];

// Draw digit 0..9 with its top-left cell at the write position, then move
// the write position 7 columns left; any other value draws nothing.
void DrawBigDigit(int16_t digit);
// Draw the last three decimal digits of n (0 or more), units glyph at the
// write position, tens 7 and hundreds 14 columns to the left.
void DrawBigNumber(int16_t n);
