#pragma once
// The frame composer: turns video memory into the bytes that bring a
// terminal from what it shows to what the cells hold, for one write().
// It keeps a shadow copy of the terminal's cells, its cursor and its current
// attributes, sends only the cells that changed, skips unchanged runs with
// the shortest cursor move (or re-sends them when that is shorter), and
// changes attributes only where they change.  The terminal's capabilities
// come already expanded (the presenter reads them from terminfo); nothing
// here talks to a terminal, so tests give it a fixed set of strings.

#include <cstdint>
#include <string>

#include "platform/Video.h"

// One capability string, expanded and without padding; length 0: absent.
constexpr int TerminalStringCapacity = 32;
struct TerminalString {
  char text[TerminalStringCapacity];
  uint8_t length;
};

// The cursor address as nearly every terminal writes it: a text, the row's
// number, a text, the column's number, a text (xterm: "\e[", row + 1, ";",
// column + 1, "H"), put together for each move rather than held for every
// one of the 2000 cells.
struct TerminalAddressForm {
  bool used;          // false: TerminalCapabilities::address holds the strings
  bool columnFirst;   // the column's number comes before the row's
  int8_t origin;      // added to both numbers (1 where terminfo says %i)
  TerminalString before;
  TerminalString between;
  TerminalString after;
};

// What the composer may send, with the parameters already filled in.
// Colours are indexed by the PC's colour number (0 black, 1 blue, ... 6 brown,
// 7 light grey); tables of moves by their distance or their target.
struct TerminalCapabilities {
  int height;                 // the terminal's size now, in rows and columns
  int width;
  bool colour;                // foreground/background hold the 8 colours
  bool autoMargins;           // am: writing the last column wraps
  bool eatsNewline;           // xenl: the wrap waits for the next character
  bool movesInAttributes;     // msgr: the cursor may move with attributes on
  TerminalString reset;       // sgr0
  TerminalString bold;        // bold
  TerminalString blink;       // blink
  TerminalString reverse;     // rev
  TerminalString hideCursor;  // civis
  TerminalString showCursor;  // cnorm
  TerminalString marginsOff;  // rmam
  TerminalString marginsOn;   // smam
  TerminalString foreground[8];
  TerminalString background[8];
  TerminalString carriageReturn;  // cr
  TerminalString left1;           // cub1
  TerminalString right1;          // cuf1
  TerminalString up1;             // cuu1
  TerminalString down1;           // cud1 (absent when it is a line feed)
  TerminalString column[VideoColumns];  // hpa, by target column
  TerminalString row[VideoRows];        // vpa, by target row
  TerminalString left[VideoColumns];    // cub, by distance
  TerminalString right[VideoColumns];   // cuf, by distance
  TerminalString up[VideoRows];         // cuu, by distance
  TerminalString down[VideoRows];       // cud, by distance
  TerminalAddressForm addressForm;                  // cup, when it has that form
  TerminalString address[VideoRows][VideoColumns];  // cup, by row and column, otherwise
};

// The attributes the terminal is set to; -1 colours: the terminal's own.
struct PenLook {
  int8_t foreground;
  int8_t background;
  bool bold;
  bool blink;
  bool reverse;
};

// What the composer believes the terminal shows.
struct FrameComposer {
  VideoCell shown[VideoRows][VideoColumns];
  bool shownValid;     // false: every cell is sent at the next frame
  PenLook pen;
  bool penKnown;       // false: the next attribute change starts with a reset
  int cursorRow;
  int cursorColumn;
  bool cursorKnown;    // false: the next move is an absolute address
  int cursorVisible;   // -1 unknown, else 0 or 1
};

// Fills a capability string; text longer than the capacity leaves it absent.
void SetTerminalString(TerminalString& string, const char* text);

// Takes a terminfo cursor address ("\E[%i%p1%d;%p2%dH") as the composer's
// address form, its padding ("$<5>") left out; false, and the form unused,
// when it has any other parameter code or a part too long.
bool SetTerminalAddressForm(TerminalAddressForm& form, const char* capability);

// Whether the terminal can address the cursor, by either way.
bool CanAddressCursor(const TerminalCapabilities& caps);

// Forgets everything about the terminal: the next frame sends every cell,
// sets the attributes from a reset, addresses the cursor and shows or hides
// it.  Called at open and after anything else wrote to the terminal.
void ComposerForget(FrameComposer& composer);

// Appends to `out` the bytes that make the terminal show `cells` (the rows
// that fit in caps.height) and the cursor, shown at (cursorRow, cursorColumn)
// or hidden; appends nothing when the terminal shows all of it already.
// Rows whose bit in `rowsWritten` is clear are taken as unchanged since the
// last frame (unless the composer forgot them).  The terminal must be at
// least 80 columns wide.
void ComposeFrame(FrameComposer& composer, const TerminalCapabilities& caps,
                  const VideoCell (&cells)[VideoRows][VideoColumns], bool cursorVisible, int cursorRow,
                  int cursorColumn, std::string& out, uint32_t rowsWritten = AllVideoRows);

// Appends to `out` a reset, the notice text at the top left (cut to the
// terminal's width) and a hidden cursor, on a terminal just erased; the cells
// are forgotten, so the next frame sends every one.
void ComposeNotice(FrameComposer& composer, const TerminalCapabilities& caps, const char* text,
                   std::string& out);

// Appends to `out` the attributes' reset (after which the terminal's own
// colours apply) and the cursor shown: what other writers to the terminal
// expect to find.
void ComposeHandOver(FrameComposer& composer, const TerminalCapabilities& caps, std::string& out);
