#pragma once
// The text screen: 80x25 cells with an attribute each, a write position and
// a current attribute kept apart from the display cursor, and the colour
// codes callers pass to SetColour.  Columns 1..80 and rows 1..25, column
// first.  Every drawing of the game goes through here.

#include <cstdint>
#include <string_view>

extern int16_t CurrentColumn;      // column of the next WriteText
extern int16_t CurrentRow;         // row of the next WriteText
extern uint8_t CurrentAttribute;   // attribute byte WriteText uses
// Set at start-up, true after -m or under NO_COLOR: SetColour's monochrome rule.
extern bool MonoDisplay;

// Whether the environment asks for no colour (the NO_COLOR convention: the
// variable set and not empty), which both programs take as -m.
bool NoColourAsked();

// The colour code of the seconds left, as the game's counter and speed
// graph show them: 20 (blinking red) for 5 or less, 4 up to 10, 3 up to 30,
// 2 above.  Does not set it.
uint8_t TimeColour(int16_t timeLeft);

// Switch the display mode (3 at start-up, SavedVideoMode at exit): clears
// every cell, homes the display cursor and shows it with the default shape.
void SetVideoMode(uint8_t mode);
// The current display mode number.
uint8_t GetVideoMode();
// Show or hide the display cursor, keeping its shape.
void SetCursorVisible(bool visible);
// Set the write position and move the display cursor there.
void GotoXY(int16_t column, int16_t row);
// The attribute of a colour code, after the monochrome rule when `mono`.
uint8_t ColourAttribute(uint8_t code, bool mono);
// Set CurrentAttribute from a colour code (monochrome rule under -m).
void SetColour(uint8_t code);
// Write a text at the write position in CurrentAttribute and advance
// CurrentColumn by its length; the display cursor does not move.  Codes 7,
// 8, 10 and 13 leave their cells as they were (as the PC's write-string
// service acts on them); other codes below 32 show their glyphs.
void WriteText(std::string_view text);
// Blank all rows (code 0, attribute 0x07); home write position and cursor.
void ClearScreen();
// Blank one row in 0x07; CurrentColumn becomes 81.  The cursor stays.
void ClearRow(int16_t row);
// Text for standard output: shown at the display cursor while the screen is
// open (each character keeps its cell's attribute; "\n" starts a new row).
void WriteStandardOutput(std::string_view text);
