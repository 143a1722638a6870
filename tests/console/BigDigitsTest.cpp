// Big digits: glyph cells, the write position afterwards, and what a
// redraw leaves of the number before.

#include <gtest/gtest.h>

#include <string>

#include "console/BigDigits.h"
#include "console/TextScreen.h"
#include "platform/virtual/Virtual.h"
#include "tests/support/VirtualFixture.h"

namespace {

class BigDigitsTest : public VirtualTest {
 protected:
  void SetUp() override {
    VirtualTest::SetUp();
    OpenScreen();
    // Dots on rows 3..9 show every cell a drawing touches or leaves alone.
    CurrentAttribute = 0x07;
    for (int16_t row = 3; row <= 9; ++row) {
      GotoXY(1, row);
      WriteText(std::string(80, '.'));
    }
    CurrentAttribute = 0x1E;
  }

  // Columns `from` .. `to` of a row as text.
  static std::string Cells(int row, int from, int to) {
    return VirtualScreenRow(row).substr(from - 1, to - from + 1);
  }

  // The 19 columns a three-digit number covers, row by row, with the two
  // untouched dots between glyphs.
  static std::string NumberRow(const char* digits, int glyphRow) {
    std::string out;
    for (int i = 0; i < 3; ++i) {
      if (i > 0) out += "..";
      out += DigitGlyphs[digits[i] - '0'][glyphRow];
    }
    return out;
  }

  static void ExpectNumberAt(const char* digits, int unitsColumn, int row) {
    for (int r = 0; r < 5; ++r) {
      EXPECT_EQ(Cells(row + r, unitsColumn - 14, unitsColumn + 4), NumberRow(digits, r))
          << digits << " glyph row " << r + 1;
    }
  }
};

}  // namespace

TEST_F(BigDigitsTest, GlyphsAreFiveByFiveOfHashesAndBlanks) {
  for (int d = 0; d < 10; ++d) {
    for (int r = 0; r < 5; ++r) {
      std::string row = DigitGlyphs[d][r];
      ASSERT_EQ(row.size(), 5u);
      EXPECT_EQ(row.find_first_not_of("# "), std::string::npos);
    }
  }
  EXPECT_STREQ(DigitGlyphs[9][4], "    #");  // the 9 has no bottom bar
  EXPECT_STREQ(DigitGlyphs[6][4], "#####");
}

TEST_F(BigDigitsTest, ZeroShowsThreeZeroGlyphs) {
  GotoXY(62, 4);
  DrawBigNumber(0);
  ExpectNumberAt("000", 62, 4);
}

TEST_F(BigDigitsTest, SixtyAtTheTimerPlace) {
  GotoXY(31, 4);
  DrawBigNumber(60);
  ExpectNumberAt("060", 31, 4);
  EXPECT_EQ(CurrentColumn, 10);
  EXPECT_EQ(CurrentRow, 4);
  // Nothing outside columns 17..35 of rows 4..8.
  EXPECT_EQ(VirtualScreenRow(3), std::string(80, '.'));
  EXPECT_EQ(VirtualScreenRow(9), std::string(80, '.'));
  for (int row = 4; row <= 8; ++row) {
    EXPECT_EQ(Cells(row, 1, 16), std::string(16, '.'));
    EXPECT_EQ(Cells(row, 36, 80), std::string(45, '.'));
  }
  // Blanks of a glyph are written too, in the current attribute.
  EXPECT_EQ(VirtualCharacterAt(32, 5), ' ');
  EXPECT_EQ(VirtualAttributeAt(32, 5), 0x1E);
  EXPECT_EQ(VirtualAttributeAt(22, 5), 0x07);  // gap between glyphs
}

TEST_F(BigDigitsTest, RedrawLeavesNoTraceOfTheNumberBefore) {
  GotoXY(62, 4);
  DrawBigNumber(999);
  GotoXY(62, 4);
  DrawBigNumber(1);
  ExpectNumberAt("001", 62, 4);
}

TEST_F(BigDigitsTest, OnlyTheLastThreeDigitsShow) {
  GotoXY(62, 4);
  DrawBigNumber(1000);
  ExpectNumberAt("000", 62, 4);
  GotoXY(31, 4);
  DrawBigNumber(1234);
  ExpectNumberAt("234", 31, 4);
}

TEST_F(BigDigitsTest, DigitMovesSevenColumnsLeft) {
  GotoXY(40, 10);
  DrawBigDigit(8);
  EXPECT_EQ(CurrentColumn, 33);
  EXPECT_EQ(CurrentRow, 10);
  EXPECT_EQ(Cells(14, 40, 44), "#####");
}

TEST_F(BigDigitsTest, ValueOutsideZeroToNineDrawsNothing) {
  std::string before = VirtualScreenText();
  for (int16_t value : {int16_t{10}, int16_t{-1}}) {
    GotoXY(31, 4);
    DrawBigDigit(value);
    EXPECT_EQ(CurrentColumn, 31) << value;
    EXPECT_EQ(CurrentRow, 4) << value;
  }
  EXPECT_EQ(VirtualScreenText(), before);
}
