#pragma once
// The PC text display as the game sees it: 25 rows of 80 cells (character
// code and attribute byte), a display cursor with a shape, and a mode number.
// The game writes here only; the presenter (platform/Presenter.h) mirrors
// these cells to the real terminal, a frame at a time, from Idle().
// All positions in this header are zero-based (row 0..24, column 0..79).

#include <cstdint>

constexpr int VideoRows = 25;
constexpr int VideoColumns = 80;

// Mode 3: the 80x25 colour text screen (the terminal in raw mode, alternate
// screen).  ShellVideoMode: the terminal as the program found it; it is what
// VideoGetMode reports at start-up and what the exits set back.
constexpr uint8_t TextVideoMode = 3;
constexpr uint8_t ShellVideoMode = 0xFF;

// The mode found at start-up (set once by the start-up); every orderly exit
// passes it to ProgramExit (platform/Exit.h), which sets it back.
extern uint8_t SavedVideoMode;

// The cursor shape of mode 3 after a mode switch (scan lines 6..7, shown).
constexpr uint8_t DefaultCursorStart = 6;
constexpr uint8_t DefaultCursorEnd = 7;
constexpr uint8_t CursorHiddenBit = 0x20;

struct VideoCell {
  uint8_t character;
  uint8_t attribute;
};

// The cells, [row][column].  Code 0 shows as a blank.
extern VideoCell VideoMemory[VideoRows][VideoColumns];

// The rows written since the presenter last sent a frame, bit r for row r:
// every operation below that stores into a row marks it, so a frame compares
// only those rows with what the terminal shows.  The presenter clears it.
constexpr uint32_t AllVideoRows = (uint32_t(1) << VideoRows) - 1;
extern uint32_t VideoRowsWritten;

// Display cursor: position and shape (bit 5 of the start line hides it).
extern int VideoCursorRow;
extern int VideoCursorColumn;
extern uint8_t VideoCursorStart;
extern uint8_t VideoCursorEnd;

// BIOS 00h.  Clears every cell (code 0, attribute 0x07), homes the cursor and
// shows it with the default shape.  Mode 3 opens the terminal screen; the
// ShellVideoMode hands the terminal back exactly as it was found.
void VideoSetMode(uint8_t mode);
// BIOS 0Fh: the current mode number.
uint8_t VideoGetMode();
// BIOS 01h: set the cursor shape (start line with the hidden bit, end line).
void VideoSetCursorShape(uint8_t startLine, uint8_t endLine);
// BIOS 03h then 01h: show or hide the cursor by bit 5 of its start line,
// keeping the rest of its shape.
void VideoSetCursorVisible(bool visible);
// BIOS 02h: move the display cursor.  Positions off the screen are ignored.
void VideoSetCursorPosition(int row, int column);
// BIOS 13h, write mode 0: store the characters in consecutive cells of one
// row with one attribute; the cursor does not move.  Nothing is written
// outside the 80x25 cells: the part of a text beyond them is dropped.
void VideoWriteString(int row, int column, uint8_t attribute, const uint8_t* chars, int length);
// Teletype output at the display cursor, as standard-output text shows on the
// console: the character keeps the cell's attribute and the cursor moves one
// column right (to column 0 of the next row after column 79); a line feed
// moves it to the start of the next row, a carriage return to column 0.
void VideoTeletype(uint8_t character);
// Blank all cells (code 0, attribute 0x07) without changing mode or cursor.
void VideoClearCells();
