#pragma once
// The screen read back as text, for every test: cells, rows and attributes
// of the virtual video memory, rows of a screen kept as text, lines of a
// terminal capture, and whole screens compared with checked-in screen files
// under tests/screens/.  Rows and columns count from 1.
//
// A screen file holds 25 rows of the characters as the player sees them
// (code page 437 glyphs in UTF-8, code 0 as a blank, blanks at the end of a
// row left out), a legend line "attributes: a=07 b=1e ..." that names each
// attribute byte on the screen by a letter in order of first appearance,
// then 25 rows of 80 such letters, one per cell.
//
// To write the files anew on purpose (after a change to a screen that is
// meant), run the tests with KEYDASH_UPDATE_SCREENS=1 in the environment:
//   KEYDASH_UPDATE_SCREENS=1 build/keydash_tests --gtest_filter='WholeScreen*'
// and read the difference in git before committing it.

#include <string>

// Columns `from` to `to` of one row as text (code 0 as a blank).
std::string ScreenCells(int row, int from, int to);
// One row without the blanks at its end.
std::string TrimmedScreenRow(int row);
// The attributes of columns `from` to `to` of one row, two hex digits each
// ("0786" for 07 then 86).
std::string ScreenAttributesHex(int row, int from, int to);
// One row of a screen kept as VirtualScreenText() gives it.
std::string ScreenTextRow(const std::string& screen, int row);
// Line `line` of a text of lines ended by "\n" (a terminal capture) without
// its line end; empty past the last line.
std::string TextLine(const std::string& text, int line);

// The whole video memory in the form of a screen file.
std::string ScreenDump();

// Check a dump against tests/screens/<name>.txt (or write that file with
// KEYDASH_UPDATE_SCREENS=1); a difference fails the test and shows both.
void ExpectScreenFile(const std::string& name, const std::string& dump);
