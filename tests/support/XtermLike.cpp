#include "tests/support/XtermLike.h"

#include <cstdio>
#include <cstring>

namespace {

// The PC's colour numbers as ANSI colours.
const int Ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void Set(TerminalString& string, const char* format, int a = 0, int b = 0) {
  char text[64];
  snprintf(text, sizeof text, format, a, b);
  SetTerminalString(string, text);
}

}  // namespace

void FillXtermLike(TerminalCapabilities& caps) {
  memset(&caps, 0, sizeof caps);
  caps.height = 25;
  caps.width = 80;
  caps.colour = true;
  caps.autoMargins = true;
  caps.eatsNewline = true;
  caps.movesInAttributes = true;
  Set(caps.reset, "\033(B\033[m");
  Set(caps.bold, "\033[1m");
  Set(caps.blink, "\033[5m");
  Set(caps.reverse, "\033[7m");
  Set(caps.hideCursor, "\033[?25l");
  Set(caps.showCursor, "\033[?12l\033[?25h");
  Set(caps.marginsOff, "\033[?7l");
  Set(caps.marginsOn, "\033[?7h");
  for (int colour = 0; colour < 8; ++colour) {
    Set(caps.foreground[colour], "\033[3%dm", Ansi[colour]);
    Set(caps.background[colour], "\033[4%dm", Ansi[colour]);
  }
  Set(caps.carriageReturn, "\r");
  Set(caps.left1, "\b");
  Set(caps.right1, "\033[C");
  Set(caps.up1, "\033[A");
  for (int row = 0; row < VideoRows; ++row) {
    Set(caps.row[row], "\033[%dd", row + 1);
    if (row > 0) Set(caps.up[row], "\033[%dA", row);
    if (row > 0) Set(caps.down[row], "\033[%dB", row);
    for (int column = 0; column < VideoColumns; ++column)
      Set(caps.address[row][column], "\033[%d;%dH", row + 1, column + 1);
  }
  for (int column = 0; column < VideoColumns; ++column) {
    Set(caps.column[column], "\033[%dG", column + 1);
    if (column > 0) Set(caps.left[column], "\033[%dD", column);
    if (column > 0) Set(caps.right[column], "\033[%dC", column);
  }
}

const TerminalCapabilities& XtermLike() {
  static const TerminalCapabilities caps = [] {
    TerminalCapabilities made;
    FillXtermLike(made);
    return made;
  }();
  return caps;
}
