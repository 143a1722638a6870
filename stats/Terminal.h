#pragma once
// Standard output as this program sees it: how wide it is and whether it
// takes colours.  No curses: colours are ANSI SGR sequences, sent only to
// a terminal and never when NO_COLOR is set (to anything but "").

#include <string>
#include <string_view>

// The columns of the terminal on standard output (TIOCGWINSZ), else those
// COLUMNS gives, else 80.
int OutputColumns();
// Whether to colour standard output.
bool OutputTakesColour();

// Looks of the views: the width to fill and whether to colour.
struct ViewLooks {
  int columns = 80;
  bool colour = false;
};

// `text` in the looks of an SGR parameter string ("1", "32", "1;33"),
// followed by a reset; the text alone without colour.
std::string Paint(std::string_view text, const char* sgr, const ViewLooks& looks);
