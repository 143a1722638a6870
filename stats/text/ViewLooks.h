#pragma once
// Looks of the text views: the width to fill and whether to colour.  Piped
// text is 80 columns without colour; colours belong to the screen pages.

#include <string>
#include <string_view>

struct ViewLooks {
  int columns = 80;
  bool colour = false;
};

// `text` in the looks of an SGR parameter string ("1", "32", "1;33"),
// followed by a reset; the text alone without colour.
inline std::string Paint(std::string_view text, const char* sgr, const ViewLooks& looks) {
  if (!looks.colour || text.empty()) return std::string(text);
  return "\x1b[" + std::string(sgr) + "m" + std::string(text) + "\x1b[0m";
}
