#pragma once
// A small terminal emulator for the benchmark: it follows what the game
// writes to its terminal for TERM=xterm-256color, so the benchmark can read
// the screen the way a player sees it.  That is ncursesw's set-up, erases
// and hand-back, and the frames the game's own composer builds from the
// terminfo strings (platform/terminal/FrameComposer.h); the emulator knows the text,
// cursor moves, erases, insertions, scrolling and character sets of either.
// Attributes and colours are parsed and dropped.

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int ScreenRows = 25;
constexpr int ScreenCols = 80;

struct TermScreen {
  char32_t cells[ScreenRows][ScreenCols];
  int row = 0, col = 0;            // cursor, 0-based
  bool wrapPending = false;        // last column written, next glyph wraps
  int scrollTop = 0, scrollBottom = ScreenRows - 1;
  bool insertMode = false;
  bool lineDrawing = false;        // G0 is the DEC special graphics set
  int savedRow = 0, savedCol = 0;
  char32_t lastGlyph = U' ';
  long bells = 0;
  std::string replies;             // answers the terminal owes (cursor reports)

  // Parser state between calls of TermFeed.
  int state = 0;
  std::string sequence;
  uint32_t utf8Code = 0;
  int utf8Left = 0;
};

// Blank screen, cursor home, parser reset.
void TermReset(TermScreen& screen);

// Interprets `count` bytes the program wrote to its terminal.
void TermFeed(TermScreen& screen, const char* bytes, size_t count);

// Row `row` (0-based) as UTF-8 text of 80 glyphs.
std::string TermRowText(const TermScreen& screen, int row);

// The glyph at a 0-based position, as a code point.
char32_t TermCell(const TermScreen& screen, int row, int col);

// True when the text `text` (ASCII) stands at the 0-based position.
bool TermHasText(const TermScreen& screen, int row, int col, const std::string& text);
