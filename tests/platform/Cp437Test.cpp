#include "platform/Cp437.h"

#include <gtest/gtest.h>

#include <set>

TEST(Cp437, ShowsGlyphsForControlCodesAndBlankForZero) {
  EXPECT_EQ(Cp437ToUnicode(0x00), U' ');
  EXPECT_EQ(Cp437ToUnicode(0x01), U'\u263A');  // smiling face
  EXPECT_EQ(Cp437ToUnicode(0x03), U'\u2665');  // heart
  EXPECT_EQ(Cp437ToUnicode(0x0D), U'\u266A');  // note
  EXPECT_EQ(Cp437ToUnicode(0x1B), U'\u2190');  // left arrow
  EXPECT_EQ(Cp437ToUnicode(0x1F), U'\u25BC');  // down triangle
  EXPECT_EQ(Cp437ToUnicode(0x7F), U'\u2302');  // house
  EXPECT_EQ(Cp437ToUnicode('A'), U'A');
  EXPECT_EQ(Cp437ToUnicode(0x82), U'\u00E9');
  EXPECT_EQ(Cp437ToUnicode(0xB0), U'\u2591');
  EXPECT_EQ(Cp437ToUnicode(0xDB), U'\u2588');
  EXPECT_EQ(Cp437ToUnicode(0xE1), U'\u00DF');
  EXPECT_EQ(Cp437ToUnicode(0xFF), U'\u00A0');
}

// Every code but 0 and 32 (both blank) has its own glyph, none of them a
// control character a terminal would act on.
TEST(Cp437, GlyphsAreDistinctAndPrintable) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(code));
    EXPECT_GE(glyph, U' ') << code;
    EXPECT_FALSE(glyph >= 0x7F && glyph < 0xA0) << code;
    EXPECT_TRUE(seen.insert(glyph).second) << "duplicate glyph for " << code;
  }
}

TEST(Cp437, TypedCharactersMapBackToTheirCodes) {
  for (int code = 0x80; code < 256; ++code)
    EXPECT_EQ(Cp437FromUnicode(Cp437ToUnicode(static_cast<uint8_t>(code))), code);
  EXPECT_EQ(Cp437FromUnicode(U'a'), 'a');
  EXPECT_EQ(Cp437FromUnicode(U'\u00E9'), 130);  // é
  EXPECT_EQ(Cp437FromUnicode(U'\u00FC'), 129);  // ü
  EXPECT_EQ(Cp437FromUnicode(U'\u00C4'), 142);  // Ä
  EXPECT_EQ(Cp437FromUnicode(U'\u2591'), 176);  // ░
}

TEST(Cp437, CharactersWithoutACodeGiveZero) {
  EXPECT_EQ(Cp437FromUnicode(U'\u20AC'), 0);   // euro sign
  EXPECT_EQ(Cp437FromUnicode(U'\u3042'), 0);   // hiragana a
  EXPECT_EQ(Cp437FromUnicode(U'\u263A'), 0);   // glyph of a control code
  EXPECT_EQ(Cp437FromUnicode(U'\u2302'), 0);   // glyph of 127
  EXPECT_EQ(Cp437FromUnicode(U'\U0001F600'), 0);
}
