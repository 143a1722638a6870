/*
 * Turns numbers into rows of Unicode characters, keeping nothing between calls. For a bar chart,
 * BarEighths scales a value to a height and BarGlyph then picks each row's character, so both need
 * the same `rows`.
 */
#include "stats/text/Charts.h"

#include <algorithm>
#include <cmath>

#include "platform/Utf8.h"

int BarEighths(int value, int low, int high, int rows) {
  int full = rows * 8;
  if (high <= low) return value > low ? full : 0;
  long scaled = std::lround(double(value - low) * full / double(high - low));
  // 1 on a scale of 0 to 100 in one row rounds from 0.08 to 0 and is lifted to 1.
  if (value > low && scaled < 1) scaled = 1;
  return int(std::clamp<long>(scaled, 0, full));
}

char32_t BarGlyph(int eighths, int row, int rows) {
  // Less the rows below: 11 eighths in 2 rows leave the top row 3.
  int inRow = eighths - (rows - 1 - row) * 8;
  if (inRow <= 0) return U' ';
  if (inRow >= 8) return U'\u2588';
  return char32_t(0x2580 + inRow);  // U+2581 one eighth .. U+2587 seven eighths
}

std::string Sparkline(const std::vector<int>& values, int low, int high) {
  std::string line;
  for (int value : values) {
    long level = high > low ? std::lround(double(value - low) * 7 / double(high - low)) : 3;
    AppendUtf8(line, char32_t(0x2581 + std::clamp<long>(level, 0, 7)));
  }
  return line;
}

// The dot of row r (0 at the top of a cell) and column c of a braille cell.
static constexpr uint8_t BrailleDot[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

std::vector<std::string> BrailleCurve(const std::vector<double>& values, double low, double high, int rows) {
  int width = int(values.size()), dotRows = rows * 4;
  std::vector<std::vector<uint8_t>> cells(size_t(rows), std::vector<uint8_t>(size_t(width), 0));
  auto plot = [&](int x, int y) {
    int fromTop = dotRows - 1 - y;
    cells[size_t(fromTop / 4)][size_t(x / 2)] |= BrailleDot[fromTop % 4][x % 2];
  };
  int previous = -1;
  for (int x = 0; x < width * 2; ++x) {
    // Two dot columns a value, either side of its middle: x 2 and 3 read positions 0.75 and 1.25.
    double at = std::clamp((x + 0.5) / 2 - 0.5, 0.0, double(width - 1));
    size_t left = size_t(at);
    size_t right = std::min(left + 1, values.size() - 1);
    double value = values[left] + (values[right] - values[left]) * (at - double(left));
    int y = high > low ? int(std::lround((value - low) / (high - low) * (dotRows - 1))) : 0;
    y = std::clamp(y, 0, dotRows - 1);
    // Joins steep steps without repeating the previous height: 2 to 6 plots 3 to 6, 6 to 2 plots 2
    // to 5.
    int from = previous < 0 || previous == y ? y : (previous < y ? previous + 1 : y);
    int to = previous < 0 || previous == y ? y : (previous < y ? y : previous - 1);
    for (int dot = from; dot <= to; ++dot) plot(x, dot);
    previous = y;
  }
  std::vector<std::string> lines;
  for (const auto& row : cells) {
    std::string line;
    // An empty cell is a plain space, not U+2800, so that MinuteLines can trim the row's end.
    for (uint8_t dots : row) AppendUtf8(line, dots ? char32_t(0x2800 + dots) : U' ');
    lines.push_back(line);
  }
  return lines;
}
