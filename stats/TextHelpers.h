#pragma once
// The texts both views of keydash-stats write, the pages and the text
// alike: one rounding of a figure, one padding to a column.  In UTF-8, a
// column a character.

#include <string>
#include <string_view>

// A number with one decimal, halves rounded away from zero ("2.3" for
// 2.25), never "-0.0".
std::string OneDecimal(double value);
// Text blank-filled on the right to `width` columns (never cut).
std::string PadRight(std::string_view text, int width);
// Text blank-filled on the left to `width` columns (never cut).
std::string PadLeft(std::string_view text, int width);
