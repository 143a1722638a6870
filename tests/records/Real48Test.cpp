#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

#include "records/Real48.h"

namespace {

using Bytes = std::array<uint8_t, 6>;

Real48 FromBytes(Bytes bytes) { return Real48{bytes}; }

TEST(Real48Bytes, KnownValuesHaveTheirStoredBytes) {
  EXPECT_EQ(fromDouble(3.0).bytes, (Bytes{0x82, 0x00, 0x00, 0x00, 0x00, 0x40}));
  EXPECT_EQ(fromDouble(100.0).bytes, (Bytes{0x87, 0x00, 0x00, 0x00, 0x00, 0x48}));
  EXPECT_EQ(fromDouble(-100.0).bytes, (Bytes{0x87, 0x00, 0x00, 0x00, 0x00, 0xC8}));
  EXPECT_EQ(fromDouble(65536.0 / 1193180.0).bytes, SecondsPerTick.bytes);
  EXPECT_NEAR(toDouble(SecondsPerTick), 65536.0 / 1193180.0, 1e-14);
  EXPECT_EQ(toDouble(FromBytes({0x82, 0, 0, 0, 0, 0x40})), 3.0);
}

TEST(Real48Bytes, IntegersRoundTripExactly) {
  const int64_t values[] = {0, 1, -1, 2, 255, 256, 32767, -32768, 65535, 1000000,
                            2147483647, -2147483647 - 1, 1234567891, -987654321};
  for (int64_t value : values) {
    Real48 real = fromDouble(double(value));
    EXPECT_EQ(toDouble(real), double(value)) << value;
  }
  for (int value = -32768; value <= 32767; value += 7) {
    ASSERT_EQ(toDouble(fromDouble(value)), double(value)) << value;
  }
}

TEST(Real48Bytes, ConversionRoundsToNearestFortyBitMantissa) {
  // 1 + 2^-39 is representable; 1 + 2^-41 rounds down to 1, 1 + 3 * 2^-41 up.
  EXPECT_EQ(toDouble(fromDouble(1.0 + std::ldexp(1.0, -39))), 1.0 + std::ldexp(1.0, -39));
  EXPECT_EQ(toDouble(fromDouble(1.0 + std::ldexp(1.0, -41))), 1.0);
  EXPECT_EQ(toDouble(fromDouble(1.0 + 3 * std::ldexp(1.0, -41))), 1.0 + std::ldexp(1.0, -39));
  // Just under 2 carries into the next exponent.
  EXPECT_EQ(fromDouble(2.0 - std::ldexp(1.0, -45)).bytes, fromDouble(2.0).bytes);
}

TEST(Real48Bytes, ZeroAndValuesBelowTheRange) {
  const Bytes zero{0, 0, 0, 0, 0, 0};
  EXPECT_EQ(fromDouble(0.0).bytes, zero);
  EXPECT_EQ(fromDouble(-0.0).bytes, zero);
  EXPECT_EQ(fromDouble(std::ldexp(1.0, -129)).bytes, zero);
  EXPECT_EQ(fromDouble(-std::ldexp(1.0, -129)).bytes, zero);
  EXPECT_EQ(fromDouble(std::ldexp(1.0, -128)).bytes, (Bytes{0x01, 0, 0, 0, 0, 0}));
  EXPECT_EQ(toDouble(fromDouble(std::ldexp(1.0, -128))), std::ldexp(1.0, -128));
  EXPECT_EQ(toDouble(FromBytes({0x00, 0x12, 0x34, 0x56, 0x78, 0xFF})), 0.0);
}

TEST(Real48Bytes, ValuesBeyondTheRangeGiveTheLargestOfTheirSign) {
  const Bytes largest{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
  const Bytes largestNegative{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(fromDouble(std::ldexp(1.0, 200)).bytes, largest);
  EXPECT_EQ(fromDouble(HUGE_VAL).bytes, largest);
  EXPECT_EQ(fromDouble(-HUGE_VAL).bytes, largestNegative);
}

// The conversions are built from the bits; the library's frexp, ldexp and
// nearbyint (round to nearest, ties to even) say what they must give.
Real48 FromDoubleByLibrary(double x) {
  Real48 result;
  if (std::isnan(x) || std::fabs(x) < std::ldexp(1.0, -128)) return result;
  double magnitude = std::isinf(x) ? std::numeric_limits<double>::max() : std::fabs(x);
  int exponent2 = 0;
  uint64_t mantissa = uint64_t(std::nearbyint(std::ldexp(std::frexp(magnitude, &exponent2), 40)));
  int biased = exponent2 + 128;
  if (mantissa == uint64_t(1) << 40) {
    mantissa >>= 1;
    biased += 1;
  }
  if (biased > 255) {
    biased = 255;
    mantissa = (uint64_t(1) << 40) - 1;
  }
  result.bytes[0] = uint8_t(biased);
  for (int i = 1; i <= 5; ++i) result.bytes[size_t(i)] = uint8_t(mantissa >> (8 * (i - 1)));
  result.bytes[5] = uint8_t((result.bytes[5] & 0x7F) | (x < 0 ? 0x80 : 0));
  return result;
}

double ToDoubleByLibrary(Real48 value) {
  if (value.bytes[0] == 0) return 0.0;
  const auto& b = value.bytes;
  uint64_t mantissa = uint64_t(b[1]) | uint64_t(b[2]) << 8 | uint64_t(b[3]) << 16 | uint64_t(b[4]) << 24 |
                      uint64_t(b[5] & 0x7F) << 32 | uint64_t(1) << 39;
  double magnitude = std::ldexp(double(mantissa), int(b[0]) - 129 - 39);
  return (b[5] & 0x80) != 0 ? -magnitude : magnitude;
}

TEST(Real48Bytes, ConversionsFromTheBitsAgreeWithTheLibrary) {
  std::vector<double> values = {0.0, -0.0, HUGE_VAL, -HUGE_VAL, std::nan(""), -std::nan(""),
                                std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
                                std::ldexp(1.0, -128), std::ldexp(1.0, -129), std::ldexp(1.0, 127),
                                std::ldexp(1.0, 128), std::ldexp(2.0 - std::ldexp(1.0, -40), 126)};
  for (int shift = -130; shift <= 129; ++shift) {
    for (double m : {1.0, 1.5, 2.0 - std::ldexp(1.0, -52)}) {
      // The halfway cases of the 40-bit rounding, both parities, and beside them.
      for (double offset : {0.0, 1.0, 0.5, 1.5}) {
        double tie = std::ldexp(1.0 + offset * std::ldexp(1.0, -39), shift);
        values.push_back(tie);
        values.push_back(std::nextafter(tie, 0.0));
        values.push_back(-std::nextafter(tie, HUGE_VAL));
      }
      values.push_back(std::ldexp(m, shift));
    }
  }
  uint64_t state = 0x2545F4914F6CDD1Du;
  for (int i = 0; i < 200000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    uint64_t bits = state;
    if (i % 2 == 0) bits = (bits & ~(uint64_t(0x7FF) << 52)) | uint64_t(1023 - 140 + (state >> 40) % 280) << 52;
    values.push_back(std::bit_cast<double>(bits));
  }
  for (double x : values) {
    ASSERT_EQ(fromDouble(x).bytes, FromDoubleByLibrary(x).bytes) << x;
  }
  for (int i = 0; i < 200000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    Real48 value;
    for (int b = 0; b < 6; ++b) value.bytes[size_t(b)] = uint8_t(state >> (8 * b + 8));
    ASSERT_EQ(std::bit_cast<uint64_t>(toDouble(value)), std::bit_cast<uint64_t>(ToDoubleByLibrary(value)))
        << int(value.bytes[0]);
  }
}

TEST(Real48Compare, ByNumericValue) {
  const Real48 zero = fromDouble(0.0);
  const Real48 junkZero = FromBytes({0x00, 0x12, 0x34, 0x56, 0x78, 0x9A});
  const Real48 negativeZero = FromBytes({0x00, 0, 0, 0, 0, 0x80});
  EXPECT_TRUE(Real48Equal(zero, junkZero));
  EXPECT_TRUE(Real48Equal(negativeZero, junkZero));
  EXPECT_FALSE(Real48Less(zero, junkZero));
  EXPECT_FALSE(Real48Less(junkZero, zero));

  const Real48 minusTwo = fromDouble(-2.0), minusOne = fromDouble(-1.0), one = fromDouble(1.0);
  EXPECT_TRUE(Real48Less(minusTwo, minusOne));
  EXPECT_FALSE(Real48Less(minusOne, minusTwo));
  EXPECT_TRUE(Real48Less(minusOne, junkZero));
  EXPECT_TRUE(Real48Less(minusOne, one));
  EXPECT_TRUE(Real48Less(junkZero, one));
  EXPECT_TRUE(Real48LessOrEqual(minusOne, minusOne));
  EXPECT_FALSE(Real48Equal(minusOne, one));
}

struct FormatCase {
  double value;
  int width;
  int decimals;  // -1: the exponent form
  const char* text;
};

void PrintTo(const FormatCase& c, std::ostream* out) {
  *out << c.value << (c.decimals < 0 ? " exponent " : " fixed ") << c.width;
  if (c.decimals >= 0) *out << ":" << c.decimals;
}

class Real48Format : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Real48Format, GivesTheText) {
  const FormatCase& c = GetParam();
  Real48 value = fromDouble(c.value);
  std::string text = c.decimals < 0 ? FormatExponent(value, c.width) : FormatFixed(value, c.width, c.decimals);
  EXPECT_EQ(text, c.text) << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Real48Format,
    ::testing::Values(
        FormatCase{85.33333, 6, 2, " 85.33"}, FormatCase{3.125, 8, 2, "    3.13"},
        FormatCase{0.0, 7, 2, "   0.00"}, FormatCase{-12.5, 6, 2, "-12.50"},
        FormatCase{-0.004, 6, 2, " -0.00"}, FormatCase{1234.5, 6, 2, "1234.50"},
        FormatCase{85.333333333, 17, -1, " 8.5333333333E+01"},
        FormatCase{-0.25, 17, -1, "-2.5000000000E-01"}, FormatCase{0.0, 17, -1, " 0.0000000000E+00"},
        FormatCase{12345.678, 17, -1, " 1.2345678000E+04"}));

INSTANTIATE_TEST_SUITE_P(
    Rounding, Real48Format,
    ::testing::Values(
        // Exact halves round away from zero on the decimal digits.
        FormatCase{3.125, 0, 2, "3.13"}, FormatCase{0.125, 0, 2, "0.13"},
        FormatCase{-0.125, 0, 2, "-0.13"}, FormatCase{0.005, 0, 2, "0.01"},
        FormatCase{0.004, 0, 2, "0.00"}, FormatCase{2.5, 0, 0, "3"}, FormatCase{-2.5, 0, 0, "-3"},
        FormatCase{0.4, 0, 0, "0"}, FormatCase{256.0, 0, 1, "256.0"},
        // A carry that adds a digit.
        FormatCase{9.9951, 0, 2, "10.00"}, FormatCase{-99.996, 0, 2, "-100.00"},
        FormatCase{9.99999, 0, 3, "10.000"},
        // The nearest Real48 to 9.995 is 9.994999999995343...: cut to 12
        // digits it is 9.99499999999, which rounds down.
        FormatCase{9.995, 0, 2, "9.99"}, FormatCase{9.995, 17, -1, " 9.9950000000E+00"},
        // 1.5000000000454747...: the 12th digit is 4 once the rest is cut.
        FormatCase{1.5000000000454747, 17, -1, " 1.5000000000E+00"},
        FormatCase{1.5000000000454747, 0, 11, "1.50000000000"},
        // At most 11 significant digits; further integer places show 0.
        FormatCase{123456789012345.0, 0, 0, "123456789010000"},
        FormatCase{123456789016.0, 0, 2, "123456789020.00"},
        FormatCase{99999999999.5, 0, 1, "100000000000.0"},
        // The exponent form: a carry out of the first digit, small values,
        // other widths.
        FormatCase{9.999999999951, 17, -1, " 1.0000000000E+01"},
        FormatCase{-0.004, 17, -1, "-4.0000000000E-03"},
        FormatCase{1e-30, 17, -1, " 1.0000000000E-30"},
        FormatCase{1.5e38, 17, -1, " 1.5000000000E+38"},
        FormatCase{85.333333333, 10, -1, " 8.533E+01"},
        FormatCase{85.333333333, 4, -1, " 8.5E+01"},
        FormatCase{85.333333333, 22, -1, "      8.5333333333E+01"}));

TEST(Real48FormatWidth, ExponentFormIsAlwaysSeventeenCharacters) {
  const double values[] = {0.0, 1.0, -1.0, 9.99999999999, -9.99999999999, 1e-38, 3e-39,
                           1.7e38, -1.7e38, 0.1, 120.0, -4.0, 1234567.891};
  for (double value : values) {
    EXPECT_EQ(FormatExponent(fromDouble(value), 17).size(), 17u) << value;
  }
}

// The integer way must give the expansion's text to the character wherever
// it answers; a wrong bound, a rounding off by one or a lost sign shows here.
void ExpectSameText(Real48 value, int width, int decimals, bool integersMustAnswer) {
  std::string fast;
  bool answered = FormatFixedInIntegers(value, width, decimals, fast);
  if (integersMustAnswer) {
    ASSERT_TRUE(answered) << toDouble(value) << " with " << decimals;
  }
  if (answered) {
    ASSERT_EQ(fast, FormatFixedByExpansion(value, width, decimals))
        << toDouble(value) << " width " << width << " decimals " << decimals;
  }
  ASSERT_EQ(FormatFixed(value, width, decimals), FormatFixedByExpansion(value, width, decimals));
}

TEST(Real48FormatWays, EveryElapsedTimeAndLapMarkGivesTheSameText) {
  // Every 16-bit tick difference, as the game computes it: far beyond a
  // minute's 1,093 ticks.
  for (uint32_t ticks = 0; ticks <= 0xFFFF; ++ticks) {
    Real48 elapsed = Real48Multiply(fromDouble(double(ticks)), SecondsPerTick);
    ExpectSameText(elapsed, 5, 2, true);
    ExpectSameText(elapsed, 6, 2, true);
  }
}

TEST(Real48FormatWays, RatesAndAveragesGiveTheSameText) {
  for (int keys = 1; keys <= 300; ++keys) {
    for (int misses = 0; misses <= keys; ++misses) {
      Real48 rate = Real48Multiply(Real48Divide(fromDouble(misses), fromDouble(keys)), fromDouble(100));
      ExpectSameText(rate, 5, 1, true);
      ExpectSameText(rate, 8, 2, true);
      ExpectSameText(Real48Divide(fromDouble(misses * 7 - keys), fromDouble(keys)), 7, 2, true);
    }
  }
}

TEST(Real48FormatWays, EdgeValuesGiveTheSameText) {
  const double values[] = {0.0, -0.0, 0.005, 0.004999999, 0.125, -0.125, 9.995, 9.9951, 99.995,
                           -99.996, 0.5, 2.5, -2.5, 1e-30, -1e-30, std::ldexp(1.0, -128), 1.0,
                           std::ldexp(1.0, 39) - 1, std::ldexp(1.0, 39), 1e5, 99999.995, 1e9 - 0.05,
                           1e10 - 0.5, 1e10, 1e11 - 1, 1e11, 123456789016.0, 1e38, -1e38};
  for (double value : values) {
    for (int decimals = 0; decimals <= 8; ++decimals) {
      for (double near : {value, std::nextafter(value, 0.0), std::nextafter(value, HUGE_VAL)}) {
        ExpectSameText(fromDouble(near), 0, decimals, false);
        ExpectSameText(fromDouble(near), 9, decimals, false);
      }
    }
  }
  // Just below and at the bound of the integer way: 10^(11 - decimals).
  for (int decimals = 0; decimals <= 6; ++decimals) {
    double bound = std::pow(10.0, 11 - decimals);
    Real48 below = fromDouble(bound - std::ldexp(1.0, std::ilogb(bound) - 39));  // the next Real48 down
    ASSERT_LT(toDouble(below), bound);
    std::string text;
    EXPECT_TRUE(FormatFixedInIntegers(below, 0, decimals, text)) << decimals;
    EXPECT_FALSE(FormatFixedInIntegers(fromDouble(bound), 0, decimals, text)) << decimals;
    ExpectSameText(below, 0, decimals, true);
    ExpectSameText(fromDouble(bound), 0, decimals, false);
  }
  // Zeros with junk in their bytes, and a negative zero.
  ExpectSameText(Real48{{0x00, 0x12, 0x34, 0x56, 0x78, 0xFF}}, 6, 2, true);
  ExpectSameText(Real48{{0x00, 0, 0, 0, 0, 0x80}}, 6, 2, true);
}

TEST(Real48FormatWays, ArbitraryBytesGiveTheSameText) {
  uint64_t state = 0x9E3779B97F4A7C15u;  // a fixed sequence: the same table every run
  for (int i = 0; i < 200000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    Real48 value;
    for (int b = 0; b < 6; ++b) value.bytes[size_t(b)] = uint8_t(state >> (8 * b + 16));
    value.bytes[0] = uint8_t(100 + (state >> 58) % 80);  // exponents of 2^-29 to 2^50: both ways
    ExpectSameText(value, int(i % 10), int(i % 8), false);
  }
}

}  // namespace
