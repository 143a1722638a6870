#include "platform/terminal/FrameComposer.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/XtermLike.h"

namespace {

// An xterm-like terminal, 80x25 unless a test changes it.
TerminalCapabilities& XtermLike() {
  static TerminalCapabilities caps;
  FillXtermLike(caps);
  return caps;
}

// Control bytes shown as \e, \b, \r so that a failure reads.
std::string Shown(const std::string& bytes) {
  std::string text;
  for (char c : bytes) {
    if (c == '\033') text += "\\e";
    else if (c == '\b') text += "\\b";
    else if (c == '\r') text += "\\r";
    else text += c;
  }
  return text;
}

class FrameComposerTest : public ::testing::Test {
 protected:
  // A blank screen (code 0, light grey on black) already on the terminal,
  // the cursor hidden.
  void SetUp() override {
    for (auto& row : cells)
      for (VideoCell& cell : row) cell = VideoCell{0, 0x07};
    ComposerForget(composer);
    Frame(false);
  }

  std::string Frame(bool cursorVisible, int row = 0, int column = 0) {
    std::string out;
    ComposeFrame(composer, caps, cells, cursorVisible, row, column, out);
    return out;
  }

  void Put(int row, int column, const char* text, uint8_t attribute) {
    for (int i = 0; text[i] != '\0'; ++i) cells[row][column + i] = VideoCell{static_cast<uint8_t>(text[i]), attribute};
  }

  TerminalCapabilities& caps = XtermLike();
  FrameComposer composer;
  VideoCell cells[VideoRows][VideoColumns];
};

TEST_F(FrameComposerTest, FirstFrameAfterForgettingSendsEveryRowWithOneReset) {
  ComposerForget(composer);
  std::string out = Frame(false);
  EXPECT_EQ(out.rfind("\033[?25l\033[1;1H\033(B\033[0;37;40m", 0), 0u) << Shown(out.substr(0, 40));
  EXPECT_EQ(out.find("\033(B", 20), std::string::npos) << "one reset only";
  size_t blanks = 0;
  for (char c : out) blanks += c == ' ';
  EXPECT_EQ(blanks, 25u * 80u);
}

TEST_F(FrameComposerTest, UnchangedFrameSendsNothing) {
  EXPECT_EQ(Frame(false), "");
  Frame(true, 11, 20);
  EXPECT_EQ(Frame(true, 11, 20), "");
}

TEST_F(FrameComposerTest, ChangedCellGoesOutAddressedWithItsAttributes) {
  Put(11, 20, "h", 0x1E);  // yellow (bright brown) on blue
  EXPECT_EQ(Shown(Frame(false)), Shown("\033[12;21H\033[1;33;44mh"));
  EXPECT_EQ(Frame(false), "");
}

// The rows nobody wrote are trusted to be what the terminal shows; a
// composer that forgot the terminal compares every row again.
TEST_F(FrameComposerTest, OnlyWrittenRowsAreComparedUntilTheTerminalIsForgotten) {
  Put(3, 5, "a", 0x07);
  Put(20, 1, "b", 0x07);
  std::string out;
  ComposeFrame(composer, caps, cells, false, 0, 0, out, uint32_t(1) << 20);
  EXPECT_EQ(Shown(out), Shown("\033[21;2Hb"));
  out.clear();
  ComposeFrame(composer, caps, cells, false, 0, 0, out, uint32_t(1) << 3);
  EXPECT_EQ(Shown(out), Shown("\033[4;6Ha"));
  Put(3, 5, "c", 0x07);
  ComposerForget(composer);
  out.clear();
  ComposeFrame(composer, caps, cells, false, 0, 0, out, 0);
  EXPECT_NE(out.find('c'), std::string::npos) << "a forgotten terminal gets every row";
  EXPECT_NE(out.find('b'), std::string::npos);
}

// Unchanged cells are passed over four at a time: a change on either side
// of every such step, and one that differs in its attribute only, is found.
TEST_F(FrameComposerTest, EveryChangedCellOfARowIsFoundWhereverItStands) {
  Put(7, 0, "a", 0x07);
  Put(7, 3, "b", 0x07);
  Put(7, 8, "c", 0x07);
  Put(7, 79, "d", 0x07);
  EXPECT_EQ(Shown(Frame(false)), Shown("\033[8;1Ha  b\033[9Gc\033[80Gd"));
  cells[7][44].attribute = 0x70;  // a blank that turns black on grey; after
                                  // the last column the cursor is addressed
  EXPECT_EQ(Shown(Frame(false)), Shown("\033[8;45H\033[30;47m "));
  EXPECT_EQ(Frame(false), "");
}

TEST_F(FrameComposerTest, AttributesGoOutOncePerRunAndResetOnlyWhenOneGoesOff) {
  Put(3, 10, "abcde", 0x8F);  // blinking white on black
  Put(3, 40, "xy", 0x8F);
  Put(3, 60, "z", 0x20);      // black on green, no blink, no bold
  EXPECT_EQ(Shown(Frame(false)),
            Shown("\033[4;11H\033[1;5mabcde\033[41Gxy\033[61G\033(B\033[0;30;42mz"));
}

TEST_F(FrameComposerTest, ShortGapOfUnchangedCellsIsWrittenAgainInsteadOfMoved) {
  Put(5, 10, "a", 0x07);
  Put(5, 12, "c", 0x07);  // the blank at column 11 between them is re-sent
  EXPECT_EQ(Shown(Frame(false)), Shown("\033[6;11Ha c"));
  Put(5, 30, "d", 0x1F);
  Put(5, 32, "e", 0x1F);  // the gap's attribute differs from the pen: a move
  EXPECT_EQ(Shown(Frame(false)), Shown("\033[31G\033[1;44md\033[Ce"));
}

// An idle game's frame at each tick: its elapsed time on row 2, written
// whole at every pass, goes out as the digits that changed, from where the
// last tick left the cursor.
TEST_F(FrameComposerTest, ElapsedTimeOfATickSendsOnlyTheDigitsThatChanged) {
  struct Tick {
    const char* text;
    const char* bytes;
  };
  const Tick ticks[] = {{" 9.94", "\033[2;75H 9.94"},
                        {" 9.94", ""},  // the same text again: a wake at the change of the second
                        {" 9.99", "\b9"},
                        {"10.04", "\033[5D10.04"},
                        {"10.09", "\b9"},
                        {"10.15", "\b\b15"},
                        {"59.98", "\033[5D59.98"},
                        {"60.03", "\033[5D60.03"}};
  Frame(false);
  for (const Tick& tick : ticks) {
    SCOPED_TRACE(tick.text);
    Put(1, 74, tick.text, 0x07);
    std::string out;
    ComposeFrame(composer, caps, cells, false, 0, 0, out, uint32_t(1) << 1);
    EXPECT_EQ(Shown(out), Shown(tick.bytes));
  }
}

TEST_F(FrameComposerTest, CursorIsPlacedShownMovedAndHidden) {
  EXPECT_EQ(Shown(Frame(true, 11, 20)), Shown("\033[12;21H\033[?12l\033[?25h"));
  EXPECT_EQ(Shown(Frame(true, 11, 21)), Shown("\033[C"));
  EXPECT_EQ(Shown(Frame(true, 12, 21)), Shown("\033[1B"));
  Put(12, 22, "q", 0x07);  // drawn (the blank before it again), then back
  EXPECT_EQ(Shown(Frame(true, 12, 21)), Shown(" q\b\b"));
  EXPECT_EQ(Shown(Frame(false, 12, 21)), Shown("\033[?25l"));
  EXPECT_EQ(Frame(false, 3, 3), "");
}

TEST_F(FrameComposerTest, CursorBelowAShortTerminalStaysOnItsLastRow) {
  caps.height = 24;
  ComposerForget(composer);
  std::string out = Frame(true, 24, 5);
  EXPECT_EQ(out.find("\033[25;"), std::string::npos) << "row 25 is not on the terminal";
  EXPECT_NE(out.find("\033[24;6H\033[?12l"), std::string::npos) << Shown(out.substr(out.size() - 30));
}

TEST_F(FrameComposerTest, GlyphsGoOutAsUtf8AndCodeZeroAsABlank) {
  cells[0][0] = VideoCell{0x01, 0x07};  // smiling face
  cells[0][1] = VideoCell{0xB0, 0x07};  // light shade
  cells[0][2] = VideoCell{0x82, 0x07};  // e acute
  EXPECT_EQ(Frame(false), "\033[1;1H\u263A\u2591\u00E9");
  cells[0][1] = VideoCell{0x00, 0x07};
  EXPECT_EQ(Frame(false), "\b\b ");
}

TEST_F(FrameComposerTest, WithoutColoursBackgroundIsReverseAndHiddenTextBlank) {
  caps.colour = false;
  ComposerForget(composer);
  Frame(false);
  Put(2, 0, "ab", 0x70);    // black on light grey: reverse
  Put(2, 2, "cd", 0x77);    // text in its background colour: blanks
  Put(2, 4, "ef", 0x87);    // blinking
  EXPECT_EQ(Shown(Frame(false)), Shown("\033[3;1H\033[7mab  \033(B\033[0;5mef"));
}

TEST_F(FrameComposerTest, TerminalThatCannotMoveInAttributesIsResetBeforeAMove) {
  caps.movesInAttributes = false;
  Put(1, 0, "a", 0x1F);
  Put(1, 1, "b", 0x07);
  Put(1, 9, "c", 0x07);
  EXPECT_EQ(Shown(Frame(false)),
            Shown("\033(B\033[m\033[2;1H\033[1;37;44ma\033(B\033[0;37;40mb\033(B\033[m\033[7C\033[37;40mc"));
}

TEST_F(FrameComposerTest, LastCellOfAScrollingTerminalNeedsTheMarginsOff) {
  caps.eatsNewline = false;
  cells[24][79] = VideoCell{'x', 0x07};
  EXPECT_EQ(Shown(Frame(false)), Shown("\033[25;80H\033[?7lx\033[?7h"));
  // The cursor's place after the last column is not trusted: addressed anew.
  cells[24][78] = VideoCell{'w', 0x07};
  EXPECT_EQ(Shown(Frame(false)), Shown("\033[25;79Hw"));

  caps.marginsOff.length = 0;  // no way to keep it from scrolling: left out
  cells[24][79] = VideoCell{'y', 0x07};
  EXPECT_EQ(Frame(false), "");
}

TEST_F(FrameComposerTest, NoticeReplacesTheScreenAndTheNextFrameRepaints) {
  caps.width = 40;
  std::string out;
  ComposeNotice(composer, caps, "KEYDASH needs a terminal of 80x24 or more; please enlarge this one.", out);
  EXPECT_EQ(Shown(out), Shown("\033[?25l\033(B\033[m\033[1;1HKEYDASH needs a terminal of 80x24 or mor"));
  caps.width = 80;
  EXPECT_GT(Frame(false).size(), 2000u);
}

TEST(TerminalString, TooLongIsAbsent) {
  TerminalString string;
  SetTerminalString(string, std::string(TerminalStringCapacity, 'x').c_str());
  EXPECT_EQ(string.length, 0);
  SetTerminalString(string, "\033[H");
  EXPECT_EQ(std::string(string.text, string.length), "\033[H");
}


// The address form as terminfo writes cursor addresses, and what it refuses.
TEST(TerminalAddressForm, TakesTheCommonFormsAndRefusesTheRest) {
  struct Case {
    const char* cup;
    bool used;
    bool columnFirst;
    int origin;
    const char* before;
    const char* between;
    const char* after;
  } cases[] = {
      {"\033[%i%p1%d;%p2%dH", true, false, 1, "\033[", ";", "H"},       // xterm, linux, screen
      {"\033[%p1%d;%p2%dH$<5>", true, false, 0, "\033[", ";", "H"},     // padding left out
      {"\033&a%p2%dc%p1%dY", true, true, 0, "\033&a", "c", "Y"},        // column first (hp)
      {"%%%i%p1%d%%%p2%d", true, false, 1, "%", "%", ""},                // a literal per cent
      {"\033Y%p1%' '%+%c%p2%' '%+%c", false, false, 0, "", "", ""},      // characters, not numbers
      {"\033[%i%p1%dH", false, false, 0, "", "", ""},                    // one number only
      {"\033[%p1%d;%p1%dH", false, false, 0, "", "", ""},                // the row twice
      {"\033[%p1%02d;%p2%02dH", false, false, 0, "", "", ""},            // padded digits: tiparm's
  };
  for (const Case& c : cases) {
    TerminalAddressForm form;
    EXPECT_EQ(SetTerminalAddressForm(form, c.cup), c.used) << c.cup;
    EXPECT_EQ(form.used, c.used) << c.cup;
    if (!c.used) continue;
    EXPECT_EQ(form.columnFirst, c.columnFirst) << c.cup;
    EXPECT_EQ(form.origin, c.origin) << c.cup;
    EXPECT_STREQ(form.before.text, c.before) << c.cup;
    EXPECT_STREQ(form.between.text, c.between) << c.cup;
    EXPECT_STREQ(form.after.text, c.after) << c.cup;
  }
}

// A terminal whose addresses come from the form gets the same bytes, frame
// after frame, as one whose 2000 addresses were expanded beforehand.
TEST(TerminalAddressForm, FramesAreTheSameAsWithTheExpandedAddresses) {
  static TerminalCapabilities expanded, formed;
  FillXtermLike(expanded);
  FillXtermLike(formed);
  ASSERT_TRUE(SetTerminalAddressForm(formed.addressForm, "\033[%i%p1%d;%p2%dH"));
  for (auto& row : formed.address)
    for (TerminalString& string : row) SetTerminalString(string, nullptr);
  static VideoCell cells[VideoRows][VideoColumns];
  FrameComposer a, b;
  ComposerForget(a);
  ComposerForget(b);
  uint32_t random = 12345;
  auto next = [&random]() { return random = random * 1103515245u + 12345u, random >> 16; };
  for (int frame = 0; frame < 300; ++frame) {
    for (int change = 0, changes = static_cast<int>(next() % 40); change < changes; ++change)
      cells[next() % VideoRows][next() % VideoColumns] =
          VideoCell{static_cast<uint8_t>(next() % 256), static_cast<uint8_t>(next() % 256)};
    bool visible = next() % 2 == 0;
    int row = static_cast<int>(next() % VideoRows), column = static_cast<int>(next() % VideoColumns);
    std::string withTable, withForm;
    ComposeFrame(a, expanded, cells, visible, row, column, withTable);
    ComposeFrame(b, formed, cells, visible, row, column, withForm);
    ASSERT_EQ(Shown(withForm), Shown(withTable)) << "frame " << frame;
  }
  std::string noticeTable, noticeForm;
  ComposeNotice(a, expanded, "too small", noticeTable);
  ComposeNotice(b, formed, "too small", noticeForm);
  EXPECT_EQ(Shown(noticeForm), Shown(noticeTable));
  EXPECT_TRUE(CanAddressCursor(formed));
  formed.addressForm.used = false;
  EXPECT_FALSE(CanAddressCursor(formed));
}

}  // namespace
