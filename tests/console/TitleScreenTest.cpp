/*
 * Checks the title screen cell by cell and the help text byte by byte. ShowTitleScreen draws into
 * video memory, so its tests open the screen first and then compare texts, attributes and the
 * slanted banner with written-out positions. PrintHelp goes to standard output instead and needs
 * no open screen. Rows and columns count from 1, hence the "- 1" wherever a row is read as a
 * string.
 */
#include "console/TitleScreen.h"

#include "platform/Video.h"
#include "tests/support/VirtualFixture.h"

namespace {

class TitleScreenTest : public VirtualTest {};

TEST_F(TitleScreenTest, EveryTextAtItsRowColumnAndColour) {
  OpenScreen();
  ShowTitleScreen();
  struct Placed { int column, row; uint8_t attribute; std::string text; };
  // Attributes are those of the colour rule: 0x20 is black on green, 0x86 blinks.
  const Placed texts[] = {
      {1, 1, 0x20, " Hey! Welcome to the QUEXA-OLYMPIC !! ----------------------------------------- "},
      {3, 3, 0x07, "Return of"},
      {46, 4, 0x07, "for"},
      {49, 5, 0x07, "CGA or upper"},
      {2, 9, 0x02, "Includes more than 2,800 Roman Japanese words. Takes only 1 minute to play."},
      {24, 10, 0x86, "Now, let's enjoy TYPING as a SPORT!!"},
      {42, 11, 0x02, "... It's simple, and quite effective."},
      {4, 21, 0x07, "Usage: keydash [yourname] [options]"},
      {4, 22, 0x07, "options: -s for silence"},
      {4, 23, 0x07, "         -m for monochrome display"},
      {4, 24, 0x07, "         -? for help"},
      {62, 24, 0x05, "KEYDASH version1.0"},
  };
  for (const Placed& p : texts) {
    EXPECT_EQ(VirtualScreenRow(p.row).substr(p.column - 1, p.text.size()), p.text) << "row " << p.row;
    // Blanks inside a text are checked as well, since their background belongs to the look; the
    // first wrong cell ends the test.
    for (size_t i = 0; i < p.text.size(); ++i)
      ASSERT_EQ(VirtualAttributeAt(p.column + static_cast<int>(i), p.row), p.attribute) << p.text;
  }
  // The credit sits on the frame's bottom edge, columns 60 to 72, in grey.
  EXPECT_EQ(VirtualAttributeAt(60, 7), 0x07);
  EXPECT_EQ(VirtualAttributeAt(72, 7), 0x07);
  // The frame's bottom edge runs on both sides of the credit: columns 40 to 59 before it, 73 and
  // 74 after it, and the closing slash at 75.
  EXPECT_EQ(VirtualScreenRow(7).substr(39, 20), std::string(20, '#'));
  EXPECT_EQ(VirtualScreenRow(7).substr(72, 2), "##");
  // Later prompts are written into this space, such as the OK? question on row 17, and leftover
  // text would mix with them.
  for (int row : {2, 8, 12, 13, 14, 15, 16, 17, 18, 19, 20, 25})
    EXPECT_EQ(VirtualScreenRow(row), std::string(80, ' ')) << "row " << row << " must stay free";
}

TEST_F(TitleScreenTest, BannerRowsAreSlantedFrameOfHashesAndSlashes) {
  OpenScreen();
  ShowTitleScreen();
  struct Area { int row, length, first, last; };
  // Each row is one cell shorter than the row above, 79 down to 75, which gives the slant. `first`
  // and `last` bound the columns the letters may use.
  const Area areas[] = {{3, 79, 12, 43}, {4, 78, 16, 42}, {5, 77, 16, 41}, {6, 76, 16, 40}, {7, 75, 16, 38}};
  for (const Area& a : areas) {
    std::string row = VirtualScreenRow(a.row);
    bool lettersDrawn = false;
    for (int c = 1; c <= 80; ++c) {
      char ch = row[c - 1];
      uint8_t attribute = VirtualAttributeAt(c, a.row);
      // The banner's own colour tells its cells from words written over it, such as "Return of" on
      // row 3.
      bool bannerCell = attribute == 0x03;
      // Tested before the colour, because cells past the slanted edge must be untouched (0),
      // whatever their attribute.
      if (c > a.length) {
        EXPECT_EQ(VirtualCharacterAt(c, a.row), 0) << "past the banner row " << a.row << " col " << c;
        continue;
      }
      if (!bannerCell) continue;  // a word written over the frame
      EXPECT_TRUE(ch == '#' || ch == '/' || ch == ' ') << a.row << "," << c;
      bool inLetters = c >= a.first && c <= a.last;
      // Frame cells outside the letters: the right edge, the two hashes that open row 3, and the
      // bottom edge on row 7 from column 40.
      bool frame = c == a.length || (a.row == 3 && c <= 2) || (a.row == 7 && c >= 40);
      if (inLetters && ch != ' ') lettersDrawn = true;
      if (!inLetters && !frame) {
        EXPECT_EQ(ch, ' ') << "outside the letters, row " << a.row << " col " << c;
      }
    }
    EXPECT_EQ(row[a.length - 1], '/') << "right edge of row " << a.row;
    // The loop also accepts blanks among the letters, so a row with no letters at all would pass
    // without this.
    EXPECT_TRUE(lettersDrawn) << "row " << a.row;
  }
  EXPECT_EQ(VirtualScreenRow(3).substr(0, 2), "##");
}

TEST_F(TitleScreenTest, LeavesWritePositionAttributeAndCursor) {
  OpenScreen();
  ShowTitleScreen();
  // The version text is written last: 18 characters from column 62 end at column 80. The display
  // cursor stays at that text's start, which is 61 and 23 counted from 0.
  EXPECT_EQ(CurrentColumn, 80);
  EXPECT_EQ(CurrentRow, 24);
  EXPECT_EQ(CurrentAttribute, 0x05);
  EXPECT_EQ(VideoCursorColumn, 61);
  EXPECT_EQ(VideoCursorRow, 23);
}

TEST_F(TitleScreenTest, MonochromeKeepsTheLayout) {
  // Has to be set before drawing, because colours become attributes when SetColour is called and
  // cells already written do not change.
  MonoDisplay = true;
  OpenScreen();
  ShowTitleScreen();
  EXPECT_EQ(VirtualAttributeAt(1, 1), 0x70);
  EXPECT_EQ(VirtualAttributeAt(24, 10), 0x87);
  EXPECT_EQ(VirtualAttributeAt(62, 24), 0x07);
  // A banner cell: its 0x03 becomes plain grey, so in monochrome the banner no longer differs in
  // colour from the words over it.
  EXPECT_EQ(VirtualAttributeAt(20, 3), 0x07);
  EXPECT_EQ(VirtualScreenRow(24).substr(61, 18), "KEYDASH version1.0");
}

TEST_F(TitleScreenTest, HelpTextGoesToStandardOutputWithPlainLineEnds) {
  PrintHelp();
  const std::string& out = VirtualStandardOutput();
  EXPECT_EQ(out.substr(0, 36), "KEYDASH version1.0 for CGA or upper\n");
  // The first line takes 36 characters with its newline, so the credit starts at offset 36 and
  // runs up to the next newline. Only its indent of 17 blanks and the presence of some text after
  // it are checked.
  std::string credit = out.substr(36, out.find('\n', 36) - 36);
  EXPECT_EQ(credit.substr(0, 17), std::string(17, ' '));
  EXPECT_GT(credit.size(), 17u);
  // 37 is the 36 characters of the first line plus the newline that ends the credit. Comparing the
  // whole rest means that an option added to the help has to be added here too.
  EXPECT_EQ(out.substr(37 + credit.size()),
            "Usage: keydash [yourname] [options]\n"
            "options: -s for silence\n"
            "         -m for monochrome display\n"
            "         -r for a live race\n"
            "         -p for practice of your weakest keys\n"
            "         -g for a race against your best game\n"
            "         -d for the challenge of the day\n"
            "         -? for this help\n");
  EXPECT_EQ(out.find('\r'), std::string::npos);
}

}  // namespace
