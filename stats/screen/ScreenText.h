#pragma once
// Writing the viewer's pages: texts at a cell in a colour code of the game
// (console/TextScreen.h, with its monochrome rule), given in UTF-8 and shown
// in code page 437, and the colours the pages use.

#include <cstdint>
#include <string>
#include <string_view>

// Colour codes, as the game's screens use them.
constexpr uint8_t PlainColour = 7;     // light grey: text
constexpr uint8_t DimColour = 1;       // blue: the graph's rulers, keys too rare to rank
constexpr uint8_t HeadColour = 3;      // cyan: headings
constexpr uint8_t BarTitleColour = 11;  // black on cyan: the program's name in the header
constexpr uint8_t BarColour = 15;      // black on grey: the header's page names, the footer
constexpr uint8_t BarMarkColour = 10;  // black on green: the current page, the player
constexpr uint8_t GoodColour = 2;      // green
constexpr uint8_t BadColour = 4;       // red
constexpr uint8_t MarkColour = 6;      // brown: the best game
constexpr uint8_t CursorColour = 14;   // black on brown: the chosen line

// UTF-8 text as code page 437 codes ("?" for a character without one).
std::string Codes(std::string_view utf8);
// Writes UTF-8 text at column, row (1-based) in a colour code; a text
// that would pass column 80 is cut there.
void PutText(int column, int row, uint8_t colour, std::string_view utf8);
// The same for code page 437 codes as they are (names of the history).
void PutCodes(int column, int row, uint8_t colour, std::string_view codes);
