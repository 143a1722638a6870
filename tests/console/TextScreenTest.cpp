#include "console/TextScreen.h"

#include "platform/Video.h"
#include "tests/support/VirtualFixture.h"

namespace {

// The attribute for every code, built from the description of the looks
// rather than from the rule's arithmetic.
uint8_t ExpectedAttribute(int code, bool mono) {
  int fg = code & 7;
  if (mono) fg = 7;
  if (code == 0 && !mono) return 0x00;
  if (code == 0) return 0x07;
  if (code < 8) return static_cast<uint8_t>(fg);                        // colour on black
  if (code < 16) return static_cast<uint8_t>((code == 8 && !mono) ? 0 : fg << 4);  // black on colour
  if (code < 24) return static_cast<uint8_t>(0x80 | fg);                // blinking colour on black
  int bg = mono ? 7 : (code & 7);
  return static_cast<uint8_t>(0x80 | bg << 4);                          // blinking black on colour
}

TEST(ColourRule, EveryCodeWithAndWithoutMonochrome) {
  for (int code = 0; code <= 255; ++code) {
    for (bool mono : {false, true}) {
      EXPECT_EQ(ColourAttribute(static_cast<uint8_t>(code), mono), ExpectedAttribute(code, mono))
          << "code " << code << (mono ? " with -m" : "");
    }
  }
}

TEST(ColourRule, NamedCases) {
  struct Case { uint8_t code; bool mono; uint8_t attribute; };
  const Case cases[] = {{0, false, 0x00}, {0, true, 0x07},  {8, false, 0x00},  {16, false, 0x80},
                        {24, false, 0x80}, {28, false, 0xC0}, {28, true, 0xF0},  {40, false, 0x80},
                        {255, false, 0xF0}, {10, true, 0x70}, {22, true, 0x87},  {23, false, 0x87}};
  for (const Case& c : cases)
    EXPECT_EQ(ColourAttribute(c.code, c.mono), c.attribute) << int(c.code) << " mono " << c.mono;
}

class TextScreenTest : public VirtualTest {};

TEST_F(TextScreenTest, SetColourFollowsMonoDisplay) {
  MonoDisplay = true;
  SetColour(10);
  EXPECT_EQ(CurrentAttribute, 0x70);
  MonoDisplay = false;
  SetColour(10);
  EXPECT_EQ(CurrentAttribute, 0x20);
}

TEST_F(TextScreenTest, ClearScreenBlanksEveryCellAndHomesBoth) {
  SetVideoMode(TextVideoMode);
  for (auto& row : VideoMemory)
    for (auto& cell : row) cell = VideoCell{'x', 0x4E};
  GotoXY(40, 12);
  ClearScreen();
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      ASSERT_EQ(VirtualCharacterAt(c, r), 0) << c << "," << r;
      ASSERT_EQ(VirtualAttributeAt(c, r), 0x07) << c << "," << r;
    }
  EXPECT_EQ(CurrentColumn, 1);
  EXPECT_EQ(CurrentRow, 1);
  EXPECT_EQ(CurrentAttribute, 0x07);
  EXPECT_EQ(VideoCursorRow, 0);
  EXPECT_EQ(VideoCursorColumn, 0);
}

TEST_F(TextScreenTest, ClearRowBlanksOneRowAndLeavesTheCursor) {
  OpenScreen();
  SetColour(4);
  for (int16_t r = 10; r <= 12; ++r) {
    GotoXY(1, r);
    WriteText(std::string(80, 'z'));
  }
  GotoXY(5, 20);
  ClearRow(11);
  EXPECT_EQ(VirtualScreenRow(11), std::string(80, ' '));
  EXPECT_EQ(VirtualCharacterAt(1, 11), 0);
  EXPECT_EQ(VirtualAttributeAt(80, 11), 0x07);
  EXPECT_EQ(VirtualScreenRow(10), std::string(80, 'z'));
  EXPECT_EQ(VirtualScreenRow(12), std::string(80, 'z'));
  EXPECT_EQ(CurrentColumn, 81);
  EXPECT_EQ(CurrentRow, 11);
  EXPECT_EQ(CurrentAttribute, 0x07);
  EXPECT_EQ(VideoCursorRow, 19);
  EXPECT_EQ(VideoCursorColumn, 4);
}

TEST_F(TextScreenTest, WriteTextAdvancesTheWritePositionOnly) {
  OpenScreen();
  GotoXY(10, 5);
  SetColour(3);
  WriteText("abc");
  EXPECT_EQ(VirtualScreenRow(5).substr(9, 3), "abc");
  EXPECT_EQ(VirtualAttributeAt(11, 5), 0x03);
  EXPECT_EQ(VirtualCharacterAt(13, 5), 0);
  EXPECT_EQ(CurrentColumn, 13);
  EXPECT_EQ(CurrentRow, 5);
  EXPECT_EQ(VideoCursorColumn, 9);
  EXPECT_EQ(VideoCursorRow, 4);
  WriteText("");
  EXPECT_EQ(CurrentColumn, 13);
}

TEST_F(TextScreenTest, WriteCommandsLeaveTheirCellsAndOtherControlsShowGlyphs) {
  OpenScreen();
  GotoXY(1, 3);
  WriteText("........");
  GotoXY(1, 3);
  SetColour(5);
  WriteText(std::string("\x07\x08\x0A\x0D\x01\x1B", 6));
  EXPECT_EQ(VirtualScreenRow(3).substr(0, 8), std::string("....\x01\x1B..", 8));
  EXPECT_EQ(VirtualAttributeAt(1, 3), 0x07);
  EXPECT_EQ(VirtualAttributeAt(5, 3), 0x05);
  EXPECT_EQ(CurrentColumn, 7);
  // Glyphs on both sides of a command.
  GotoXY(1, 3);
  WriteText(std::string("ab\x07" "cd\x0A" "e", 7));
  EXPECT_EQ(VirtualScreenRow(3).substr(0, 8), std::string("ab.cd\x1B" "e.", 8));
  EXPECT_EQ(VirtualAttributeAt(3, 3), 0x07);
  EXPECT_EQ(VirtualAttributeAt(4, 3), 0x05);
}

TEST_F(TextScreenTest, NothingIsWrittenOutsideTheScreen) {
  OpenScreen();
  GotoXY(78, 25);
  WriteText("abcdef");
  EXPECT_EQ(VirtualScreenRow(25).substr(77), "abc");
  GotoXY(1, 26);
  WriteText("zzz");
  EXPECT_EQ(VirtualScreenText().find('z'), std::string::npos);
}

TEST_F(TextScreenTest, HidingTwiceThenShowingRestoresTheShape) {
  OpenScreen();
  VideoSetCursorShape(0x0B, 0x0C);
  SetCursorVisible(false);
  SetCursorVisible(false);
  EXPECT_EQ(VideoCursorStart, 0x2B);
  SetCursorVisible(true);
  EXPECT_EQ(VideoCursorStart, 0x0B);
  EXPECT_EQ(VideoCursorEnd, 0x0C);
}

TEST_F(TextScreenTest, StandardOutputShowsAtTheDisplayCursorInTheCellsAttribute) {
  OpenScreen();
  SetColour(2);
  GotoXY(78, 4);
  WriteText("   ");
  GotoXY(78, 4);
  SetColour(5);
  WriteStandardOutput("abcd\nxy");
  EXPECT_EQ(VirtualScreenRow(4).substr(77), "abc");
  EXPECT_EQ(VirtualAttributeAt(78, 4), 0x02);
  EXPECT_EQ(VirtualScreenRow(5).substr(0, 1), "d");
  EXPECT_EQ(VirtualScreenRow(6).substr(0, 2), "xy");
  EXPECT_EQ(VideoCursorRow, 5);
  EXPECT_EQ(VideoCursorColumn, 2);
  EXPECT_EQ(CurrentColumn, 78) << "the write position is not the display cursor";
}

TEST_F(TextScreenTest, ModeSwitchClearsAndShowsTheCursorWithoutTouchingTheState) {
  OpenScreen();
  GotoXY(10, 10);
  SetColour(4);
  WriteText("x");
  SetVideoMode(TextVideoMode);
  EXPECT_EQ(VirtualCharacterAt(10, 10), 0);
  EXPECT_EQ(VideoCursorStart & CursorHiddenBit, 0);
  EXPECT_EQ(VideoCursorRow, 0);
  EXPECT_EQ(CurrentColumn, 11);
  EXPECT_EQ(CurrentAttribute, 0x04);
  EXPECT_EQ(GetVideoMode(), TextVideoMode);
}

}  // namespace
