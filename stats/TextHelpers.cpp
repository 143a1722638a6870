#include "stats/TextHelpers.h"

#include <cmath>
#include <cstdio>

#include "platform/Utf8.h"

// Rounded in tenths first, so that "%.1f" has no half left to round.
std::string OneDecimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", std::round(value * 10) / 10 + 0.0);
  return text;
}

std::string PadRight(std::string_view text, int width) {
  std::string padded(text);
  int missing = width - Utf8Width(text);
  if (missing > 0) padded.append(size_t(missing), ' ');
  return padded;
}

std::string PadLeft(std::string_view text, int width) {
  int missing = width - Utf8Width(text);
  std::string padded(missing > 0 ? size_t(missing) : 0, ' ');
  return padded + std::string(text);
}
