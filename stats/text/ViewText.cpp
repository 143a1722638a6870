/*
 * Breaks long comma-separated text into indented lines and puts blank-padded dates into ISO form.
 */
#include "platform/Utf8.h"
#include "stats/text/Views.h"

std::string WrappedLine(std::string_view text) {
  constexpr int Columns = 80;
  std::string lines;
  std::string indent;
  while (Utf8Width(indent) + Utf8Width(text) > Columns) {
    size_t room = Columns - indent.size();
    size_t cut = text.rfind(", ", room);  // bytes >= characters: always within the width
    // With no ", " to break at, the rest goes out whole, even if wider.
    if (cut == std::string_view::npos || cut == 0) break;
    lines += indent + std::string(text.substr(0, cut + 1)) + "\n";
    text.remove_prefix(cut + 2);
    indent = "  ";
  }
  return lines + indent + std::string(text) + "\n";
}

std::string IsoDate(std::string_view date) {
  std::string iso(date);
  if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-') return iso;
  for (size_t at : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (iso[at] == ' ') iso[at] = '0';
    // Returns the argument, not `iso`, whose blanks may already be zeros: "2027- x- 2" comes back
    // unchanged.
    if (iso[at] < '0' || iso[at] > '9') return std::string(date);
  }
  return iso;
}
