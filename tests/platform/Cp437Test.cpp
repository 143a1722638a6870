#include "platform/Cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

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

// UTF-8 as the terminal sends it, one code per character; bytes that are no
// character give 0 (a stray byte alone, a malformed sequence whole).
TEST(Cp437, Utf8TextGivesTheCodesOfItsCharacters) {
  const struct {
    std::string text;
    std::vector<uint8_t> codes;
  } cases[] = {
      {"Jos\xc3\xa9", {'J', 'o', 's', 130}},
      {"\xe2\x96\x91\xe2\x82\xac", {176, 0}},          // a shade, and a euro sign without a code
      {"\xf0\x9f\x98\x80!", {0, '!'}},                  // an emoji
      {"\xe9t", {0, 't'}},                                // Latin-1, not UTF-8
      {"\xc0\xaf", {0, 0}},                               // overlong slash: two stray bytes
      {"\xed\xa0\x80", {0}},                             // a surrogate
      {"\xf4\x90\x80\x80", {0}},                         // beyond U+10FFFF
      {"a\xe2\x82", {'a', 0, 0}},                         // cut short at the end
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> codes;
    for (size_t at = 0; at < c.text.size();) codes.push_back(Cp437FromUtf8(c.text, at));
    EXPECT_EQ(codes, c.codes) << c.text;
  }
}
