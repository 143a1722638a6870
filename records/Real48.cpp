#include "records/Real48.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <vector>

// The 40-bit mantissa (hidden bit included) of a nonzero value.
static uint64_t Mantissa(Real48 value) {
  const auto& b = value.bytes;
  uint64_t fraction = uint64_t(b[1]) | uint64_t(b[2]) << 8 | uint64_t(b[3]) << 16 |
                      uint64_t(b[4]) << 24 | uint64_t(b[5] & 0x7F) << 32;
  return fraction | uint64_t(1) << 39;
}

// The sign bit counts only for a nonzero value.
static bool IsNegative(Real48 value) { return value.bytes[0] != 0 && (value.bytes[5] & 0x80) != 0; }

// The fields of an IEEE double: 52 fraction bits, 11 exponent bits biased by
// 1023, the sign.  Every Real48 is a normal double (2^-128 .. 2^127, 40 bits).
static constexpr int DoubleFractionBits = 52;
static constexpr int DoubleBias = 1023;
static constexpr int DroppedBits = DoubleFractionBits - 39;  // 13 bits below the Real48's fraction
static constexpr uint64_t DoubleFractionMask = (uint64_t(1) << DoubleFractionBits) - 1;

// Exact value of a Real48 as a double: mantissa * 2^(e - 129 - 39), built
// from its bits (the game converts in every pass; no library call).
double toDouble(Real48 value) {
  if (value.bytes[0] == 0) return 0.0;
  uint64_t fraction = Mantissa(value) & ((uint64_t(1) << 39) - 1);
  uint64_t exponent = uint64_t(int(value.bytes[0]) - 129 + DoubleBias);
  uint64_t bits = (IsNegative(value) ? uint64_t(1) << 63 : 0) | exponent << DoubleFractionBits |
                  fraction << DroppedBits;
  return std::bit_cast<double>(bits);
}

// Nearest Real48 to x, rounding the 53-bit mantissa to 40 bits, ties to
// even; below 2^-128 (before rounding) 0, not a number 0, beyond the range
// the largest of its sign.
Real48 fromDouble(double x) {
  Real48 result;
  uint64_t bits = std::bit_cast<uint64_t>(x);
  int biasedDouble = int((bits >> DoubleFractionBits) & 0x7FF);
  uint64_t fraction = bits & DoubleFractionMask;
  if (biasedDouble == 0x7FF && fraction != 0) return result;  // not a number
  int exponent2 = biasedDouble - DoubleBias;                  // magnitude = 1.f * 2^exponent2
  if (biasedDouble == 0 || exponent2 < -128) return result;   // zero, subnormal or below the range
  uint64_t mantissa = (fraction | uint64_t(1) << DoubleFractionBits) >> DroppedBits;  // 40 bits
  uint64_t dropped = fraction & ((uint64_t(1) << DroppedBits) - 1);
  uint64_t half = uint64_t(1) << (DroppedBits - 1);
  if (dropped > half || (dropped == half && (mantissa & 1) != 0)) ++mantissa;
  int biased = exponent2 + 129;
  if (mantissa == uint64_t(1) << 40) {
    mantissa >>= 1;
    biased += 1;
  }
  if (biased > 255) {  // also the infinities
    biased = 255;
    mantissa = (uint64_t(1) << 40) - 1;
  }
  uint64_t kept = mantissa & ((uint64_t(1) << 39) - 1);
  result.bytes[0] = uint8_t(biased);
  for (int i = 1; i <= 5; ++i) result.bytes[i] = uint8_t(kept >> (8 * (i - 1)));
  if ((bits >> 63) != 0) result.bytes[5] |= 0x80;
  return result;
}

// Each operation in double, the result brought to the nearest Real48.
Real48 Real48Add(Real48 a, Real48 b) { return fromDouble(toDouble(a) + toDouble(b)); }
Real48 Real48Subtract(Real48 a, Real48 b) { return fromDouble(toDouble(a) - toDouble(b)); }
Real48 Real48Multiply(Real48 a, Real48 b) { return fromDouble(toDouble(a) * toDouble(b)); }
Real48 Real48Divide(Real48 a, Real48 b) { return fromDouble(toDouble(a) / toDouble(b)); }

// Exact values compared, so every zero equals every other.
bool Real48Equal(Real48 a, Real48 b) { return toDouble(a) == toDouble(b); }
bool Real48Less(Real48 a, Real48 b) { return toDouble(a) < toDouble(b); }
bool Real48LessOrEqual(Real48 a, Real48 b) { return toDouble(a) <= toDouble(b); }

// ---- Exact decimal expansion -------------------------------------------

// A nonnegative integer in base 10^9 limbs, least significant first.
using BigDecimal = std::vector<uint32_t>;

// Multiply in place by a factor below 2^32.
static void MultiplyBy(BigDecimal& number, uint64_t factor) {
  uint64_t carry = 0;
  for (uint32_t& limb : number) {
    uint64_t product = uint64_t(limb) * factor + carry;
    limb = uint32_t(product % 1000000000u);
    carry = product / 1000000000u;
  }
  while (carry != 0) {
    number.push_back(uint32_t(carry % 1000000000u));
    carry /= 1000000000u;
  }
}

// Decimal digits of the integer, most significant first, no leading zeros.
static std::string DigitsOf(const BigDecimal& number) {
  std::string text = std::to_string(number.back());
  for (size_t i = number.size() - 1; i-- > 0;) {
    std::string limb = std::to_string(number[i]);
    text.append(9 - limb.size(), '0');
    text += limb;
  }
  return text;
}

// The first 12 significant digits of the magnitude (beyond them dropped, not
// rounded) and the decimal exponent of the first one; twelve zeros and
// exponent 0 for the value 0.
struct DecimalDigits {
  std::string digits;  // exactly 12 digits
  int exponent = 0;    // magnitude = d.ddddddddddd * 10^exponent
};

// Expand mantissa * 2^shift exactly: for a negative shift as
// mantissa * 5^-shift / 10^-shift.
static DecimalDigits TwelveDigits(Real48 value) {
  DecimalDigits result;
  if (value.bytes[0] == 0) {
    result.digits.assign(12, '0');
    return result;
  }
  int shift = int(value.bytes[0]) - 129 - 39;
  uint64_t mantissa = Mantissa(value);
  BigDecimal number{uint32_t(mantissa % 1000000000u), uint32_t(mantissa / 1000000000u)};
  if (number.back() == 0) number.pop_back();
  int step = shift >= 0 ? 2 : 5;
  int remaining = std::abs(shift);
  while (remaining > 0) {
    int chunk = remaining < 13 ? remaining : 13;  // 5^13 < 2^32
    uint64_t factor = 1;
    for (int i = 0; i < chunk; ++i) factor *= uint64_t(step);
    MultiplyBy(number, factor);
    remaining -= chunk;
  }
  std::string all = DigitsOf(number);
  int powerOfTen = shift >= 0 ? 0 : shift;  // all digits * 10^powerOfTen
  result.exponent = int(all.size()) - 1 + powerOfTen;
  all.resize(12, '0');
  result.digits = all.substr(0, 12);
  return result;
}

// Add one in the last place of a digit string; returns true on a carry out
// of the first digit (the string then holds only zeros).
static bool IncrementDigits(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}

// Blanks in front up to the width; a longer text stays whole.
static std::string PadLeft(std::string text, int width) {
  if (int(text.size()) < width) text.insert(0, size_t(width - int(text.size())), ' ');
  return text;
}

// Digit at decimal place `place` (10^place) of the 12-digit cut, 0 outside.
static char DigitAt(const DecimalDigits& cut, int place) {
  int index = cut.exponent - place;
  return index >= 0 && index < 12 ? cut.digits[size_t(index)] : '0';
}

// Fixed-point text: the places from the integer part's first down to the
// last one kept (the d-th decimal, or the 11th significant digit when that
// comes first), rounded on the digit after it; zeros fill the rest.
std::string FormatFixedByExpansion(Real48 value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  DecimalDigits cut = TwelveDigits(value);
  int top = cut.exponent > 0 ? cut.exponent : 0;
  int last = cut.exponent - 10 > -decimals ? cut.exponent - 10 : -decimals;
  std::string kept;
  for (int place = top; place >= last; --place) kept += DigitAt(cut, place);
  if (DigitAt(cut, last - 1) >= '5' && IncrementDigits(kept)) kept.insert(0, 1, '1');
  kept.append(size_t(last + decimals), '0');
  std::string integerPart = kept.substr(0, kept.size() - size_t(decimals));
  size_t firstNonZero = integerPart.find_first_not_of('0');
  integerPart = firstNonZero == std::string::npos ? "0" : integerPart.substr(firstNonZero);
  std::string text = IsNegative(value) ? "-" : "";
  text += integerPart;
  if (decimals > 0) {
    text += '.';
    text.append(kept, kept.size() - size_t(decimals), size_t(decimals));
  }
  return PadLeft(text, width);
}

static constexpr uint64_t PowersOfTen[] = {1,      10,      100,      1000,      10000,      100000,
                                            1000000, 10000000, 100000000, 1000000000, 10000000000,
                                            100000000000};
static constexpr int MostDecimalsInIntegers = 6;  // 2^40 * 10^7 still fits 64 bits

// Below 10^(11 - d) every place down to the d-th decimal lies within the 11
// significant digits kept and the digit that rounds it within the 12 of the
// cut, so the cut and the rounding are those of the exact value: the text is
// floor(|value| * 10^(d+1)) rounded on its last digit, all in integers.
bool FormatFixedInIntegers(Real48 value, int width, int decimals, std::string& text) {
  if (decimals < 0) decimals = 0;
  if (decimals > MostDecimalsInIntegers) return false;
  uint64_t places = 0;  // floor(|value| * 10^(decimals + 1))
  if (value.bytes[0] != 0) {
    int shift = int(value.bytes[0]) - 129 - 39;
    if (shift >= 0) return false;  // 2^39 and more: beyond the 11 digits
    if (std::fabs(toDouble(value)) >= double(PowersOfTen[11 - decimals])) return false;
    uint64_t scaled = Mantissa(value) * PowersOfTen[decimals + 1];
    places = -shift >= 64 ? 0 : scaled >> -shift;
  }
  uint64_t kept = places / 10 + (places % 10 >= 5 ? 1 : 0);
  char buffer[32];
  char* start = buffer + sizeof buffer;
  for (int i = 0; i < decimals; ++i, kept /= 10) *--start = char('0' + kept % 10);
  if (decimals > 0) *--start = '.';
  do {
    *--start = char('0' + kept % 10);
    kept /= 10;
  } while (kept != 0);
  if (IsNegative(value)) *--start = '-';
  text = PadLeft(std::string(start, buffer + sizeof buffer), width);
  return true;
}

// The elapsed time, the lap marks and the rates all take the integer way;
// the expansion is there for every other value.
std::string FormatFixed(Real48 value, int width, int decimals) {
  std::string text;
  if (FormatFixedInIntegers(value, width, decimals, text)) return text;
  return FormatFixedByExpansion(value, width, decimals);
}

// Exponent text with width - 6 significant digits (2..11).
std::string FormatExponent(Real48 value, int width) {
  int significant = width - 6;
  if (significant < 2) significant = 2;
  if (significant > 11) significant = 11;
  DecimalDigits cut = TwelveDigits(value);
  std::string kept = cut.digits.substr(0, size_t(significant));
  int exponent = cut.exponent;
  if (cut.digits[size_t(significant)] >= '5' && IncrementDigits(kept)) {
    kept[0] = '1';
    exponent += 1;
  }
  std::string text = IsNegative(value) ? "-" : " ";
  text += kept[0];
  text += '.';
  text += kept.substr(1);
  text += 'E';
  text += exponent >= 0 ? '+' : '-';
  int magnitude = std::abs(exponent);
  text += char('0' + magnitude / 10);
  text += char('0' + magnitude % 10);
  return PadLeft(text, width);
}
