#pragma once
// The pictures of the views, in Unicode block and braille characters:
// bars of eighths of a cell, a one-row sparkline, a braille curve.

#include <string>
#include <vector>

// The height in eighths of a cell of a bar for `value` on a scale that is
// empty at `low` and full (rows * 8) at `high`, rounded; never below 0 or
// above full.  A value above `low` shows at least one eighth.
int BarEighths(int value, int low, int high, int rows);
// The character of row `row` (0 at the top) of a bar `eighths` high in a
// chart `rows` high: a blank above the bar, a full block below its top,
// one of the eight block heights at its top.
char32_t BarGlyph(int eighths, int row, int rows);

// One character a value, lowest (U+2581) at `low` to full (U+2588) at
// `high`; half height for all when `high` is not above `low`.
std::string Sparkline(const std::vector<int>& values, int low, int high);

// A joined curve through `values` (a cell each, at its middle), `rows` cells
// high from `low` to `high`: its rows top first, in UTF-8, blank where no dot is.
std::vector<std::string> BrailleCurve(const std::vector<double>& values, double low, double high, int rows);
