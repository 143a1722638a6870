#pragma once
// Real48: the six-byte real number of the member file, in which every average
// and rate of the game is computed, and its two text forms.
//
// Byte layout (little endian):
//   byte 0        exponent e, biased by 129; e = 0 means the value is 0,
//                 whatever the other bytes hold
//   byte 1        fraction bits 0..7 (least significant)
//   bytes 2..4    fraction bits 8..31
//   byte 5        bits 0..6: fraction bits 32..38; bit 7: sign (1 = negative)
// value = (-1)^sign * (1 + f / 2^39) * 2^(e - 129), f the 39-bit fraction.
// Magnitudes run from 2^-128 to just under 2^127; 40 significant bits.

#include <array>
#include <cstdint>
#include <string>

struct Real48 {
  std::array<uint8_t, 6> bytes{};  // all zero: the number 0
};

// The exact value as a double (every Real48 fits a double exactly).
double toDouble(Real48 value);
// The nearest Real48 to x (ties to even); 0 for magnitudes below 2^-128.
// Magnitudes of 2^127 and above give the largest Real48 of that sign.
Real48 fromDouble(double x);

// Arithmetic in Real48 precision: computed in double and brought to the
// nearest Real48, as every real result of the game is.
Real48 Real48Add(Real48 a, Real48 b);
Real48 Real48Subtract(Real48 a, Real48 b);
Real48 Real48Multiply(Real48 a, Real48 b);
Real48 Real48Divide(Real48 a, Real48 b);

// Comparison by numeric value: all values with exponent 0 are equal, a
// negative value is below 0 and below every positive value.
bool Real48Equal(Real48 a, Real48 b);
bool Real48Less(Real48 a, Real48 b);
bool Real48LessOrEqual(Real48 a, Real48 b);

// Text with `decimals` places (0..11) right-aligned in `width` columns: the
// first 12 significant decimal digits of the exact value, the rest dropped,
// rounded half away from zero at the last place kept (at most 11 significant
// digits are kept; integer places beyond them show 0).  A negative value
// keeps its minus sign even when it rounds to 0.  Never cut to the width.
std::string FormatFixed(Real48 value, int width, int decimals);
// FormatFixed's two ways, which give the same text wherever both apply:
// from the exact decimal expansion (any value), and in 64-bit integers
// (magnitudes below 10^(11 - decimals), up to 6 decimals; false for others).
std::string FormatFixedByExpansion(Real48 value, int width, int decimals);
bool FormatFixedInIntegers(Real48 value, int width, int decimals, std::string& text);
// Exponent form " d.ddddddddddE+xx" with width - 6 significant digits (2 to
// 11), a blank or "-" first, the same 12-digit cut and rounding as
// FormatFixed, right-aligned in `width`; width 17 always gives 17 characters.
std::string FormatExponent(Real48 value, int width);

// Length of one timer tick, 65536 / 1193180 seconds, as the game stores it.
constexpr Real48 SecondsPerTick{{0x7C, 0x88, 0xD1, 0x8D, 0xF9, 0x60}};
