/*
 * Formats integers for column output: 42 at width 5 gets three leading blanks.
 */
#include "platform/ShortString.h"

std::string IntText(long value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}
