#pragma once
// The game screen: the fixed layout drawn at the start of every game, the
// countdown that leads into it, and the drawing rules the game loop uses
// while it runs.  Layout (columns and rows 1-based):
//   row 1        title, status bar (STAGE, HIT, MISS), player's name;
//                the expected letters of the misses from column 54
//   row 2        "Lap Time:" at 65, the elapsed seconds at 75
//   rows 3..24   lap marks at column 68, one per 100 points (row score/100+2)
//   rows 4..8    TIME (units glyph at 31) and SCORE (units glyph at 62)
//   row 11       the countdown lamps at 32, then the line of words
//   row 12       the typed characters and the "_" marker
//   rows 15..24  the speed graph: column 71 - seconds left, row 25 - hits
//                within that second; labelled rows 15 (10), 20 (5), 24 (1)

#include <cstdint>
#include <string>

// Clear the screen and draw every fixed element of the game screen, with
// CurrentMember.name on row 1 and the counters at 060 and 000.  Called by
// PlayGame right after it has reset the game variables.
void DrawGameScreen();
// The countdown: three lamps, the opening tune, "READY !", two lamps lit
// with a beep each, the third with "GO !!!!" and GoBeep, then the keyboard
// is emptied and it returns right after the next change of the second (so
// a key typed during that last second is the game's first key).  Reads
// SoundOn; with sound off only the changes of the second pace it.
void RunCountdown();
// Blank rows 11 and 12 (the line of words and the marker row) in colour 7;
// the current colour is 7 afterwards.
void ClearLineRows();
// A mode's title in place of the game's, row 1's first 20 columns: `text`
// cut or filled with blanks to them, in `colour`.
void ShowModeTitle(uint8_t colour, const std::string& text);
// Set the current colour for drawing the score: 20 (blinking red) below 0,
// 1 up to 99, 3 from 100, 2 from 150, 6 from 200, 5 from 250, 4 from 300
// and 7 from 400.
void ScoreColour(int16_t score);
