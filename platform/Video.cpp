#include "platform/Video.h"

#include "platform/Presenter.h"

VideoCell VideoMemory[VideoRows][VideoColumns];
uint32_t VideoRowsWritten = AllVideoRows;
int VideoCursorRow = 0;
int VideoCursorColumn = 0;
uint8_t VideoCursorStart = DefaultCursorStart;
uint8_t VideoCursorEnd = DefaultCursorEnd;

uint8_t SavedVideoMode = 0;

static uint8_t CurrentVideoMode = ShellVideoMode;

void VideoClearCells() {
  for (auto& row : VideoMemory)
    for (auto& cell : row) cell = VideoCell{0, 0x07};
  VideoRowsWritten = AllVideoRows;
}

// Switching opens or closes the terminal screen; either way the cells are
// blanked and the cursor comes back home, visible, in its default shape.
void VideoSetMode(uint8_t mode) {
  VideoClearCells();
  VideoCursorRow = 0;
  VideoCursorColumn = 0;
  VideoCursorStart = DefaultCursorStart;
  VideoCursorEnd = DefaultCursorEnd;
  if (mode == TextVideoMode) {
    if (!PresenterIsOpen()) PresenterOpen();
    PresenterInvalidate();
  } else {
    PresenterClose();
  }
  CurrentVideoMode = mode;
}

uint8_t VideoGetMode() { return CurrentVideoMode; }

void VideoSetCursorShape(uint8_t startLine, uint8_t endLine) {
  VideoCursorStart = startLine;
  VideoCursorEnd = endLine;
}

// Hiding and then showing gives back the shape the cursor had.
void VideoSetCursorVisible(bool visible) {
  uint8_t start = visible ? (VideoCursorStart & 0xDF) : (VideoCursorStart | CursorHiddenBit);
  VideoSetCursorShape(start, VideoCursorEnd);
}

void VideoSetCursorPosition(int row, int column) {
  if (row < 0 || row >= VideoRows || column < 0 || column >= VideoColumns) return;
  VideoCursorRow = row;
  VideoCursorColumn = column;
}

void VideoWriteString(int row, int column, uint8_t attribute, const uint8_t* chars, int length) {
  if (row < 0 || row >= VideoRows) return;
  VideoRowsWritten |= uint32_t(1) << row;
  for (int i = 0; i < length; ++i) {
    int c = column + i;
    if (c < 0) continue;
    if (c >= VideoColumns) break;
    VideoMemory[row][c] = VideoCell{chars[i], attribute};
  }
}

// Moves the cursor to the start of the next row; text is never scrolled,
// as no caller writes standard-output text on the last row.
static void TeletypeNewLine() {
  VideoCursorColumn = 0;
  if (VideoCursorRow < VideoRows - 1) ++VideoCursorRow;
}

void VideoTeletype(uint8_t character) {
  if (character == '\n') {
    TeletypeNewLine();
    return;
  }
  if (character == '\r') {
    VideoCursorColumn = 0;
    return;
  }
  VideoMemory[VideoCursorRow][VideoCursorColumn].character = character;
  VideoRowsWritten |= uint32_t(1) << VideoCursorRow;
  if (++VideoCursorColumn >= VideoColumns) TeletypeNewLine();
}
