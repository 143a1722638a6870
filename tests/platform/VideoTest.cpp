#include "platform/Video.h"

#include <gtest/gtest.h>

#include "tests/support/VirtualFixture.h"

namespace {

constexpr uint32_t Row(int row) { return uint32_t(1) << row; }

class VideoTest : public VirtualTest {};

// A row that is written but not marked would never reach the terminal: the
// frame composer reads only the marked rows.
TEST_F(VideoTest, EveryWriteMarksItsRowAndNothingElse) {
  const uint8_t text[] = {'a', 'b'};
  VideoRowsWritten = 0;
  VideoWriteString(4, 10, 0x07, text, 2);
  EXPECT_EQ(VideoRowsWritten, Row(4));
  VideoWriteString(-1, 0, 0x07, text, 2);
  VideoWriteString(VideoRows, 0, 0x07, text, 2);
  EXPECT_EQ(VideoRowsWritten, Row(4)) << "writes off the screen store nothing";
  VideoWriteString(24, 78, 0x07, text, 2);
  EXPECT_EQ(VideoRowsWritten, Row(4) | Row(24));

  VideoRowsWritten = 0;
  VideoSetCursorPosition(7, 79);
  VideoTeletype('x');  // the last column: the cursor goes on to row 8
  EXPECT_EQ(VideoRowsWritten, Row(7));
  VideoTeletype('\n');
  VideoTeletype('\r');
  EXPECT_EQ(VideoRowsWritten, Row(7)) << "moves of the cursor store nothing";
  VideoTeletype('y');
  EXPECT_EQ(VideoRowsWritten, Row(7) | Row(9));

  VideoRowsWritten = 0;
  VideoClearCells();
  EXPECT_EQ(VideoRowsWritten, AllVideoRows);
  VideoRowsWritten = 0;
  VideoSetMode(TextVideoMode);
  EXPECT_EQ(VideoRowsWritten, AllVideoRows);
}

}  // namespace
