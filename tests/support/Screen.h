#pragma once
// The virtual video memory read back as text: whole screens compared with
// checked-in screen files under tests/screens/.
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

// The whole video memory in the form of a screen file.
std::string ScreenDump();

// Check a dump against tests/screens/<name>.txt (or write that file with
// KEYDASH_UPDATE_SCREENS=1); a difference fails the test and shows both.
void ExpectScreenFile(const std::string& name, const std::string& dump);
