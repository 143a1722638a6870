#pragma once
// Code page 437, the character set of the game's 8-bit codes, and Unicode.
// The screen shows every code as its glyph (the control codes too: 1 is a
// smiling face, 27 a left arrow); code 0 shows as a blank.  Key input maps
// typed Unicode characters back to their code.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Utf8.h"  // AppendUtf8, for the callers of Cp437ToUnicode

// The glyph the screen shows for a code.  Code 0 gives a blank (U+0020).
char32_t Cp437ToUnicode(uint8_t code);

// The code of a typed character: ASCII (below U+0080) is its own code, and
// the glyphs of codes 128..255 give those codes.  Returns 0 for characters
// that code page 437 lacks (and for the glyphs of the control codes 1..31 and
// 127, which stand for control keys, not for typed characters).
uint8_t Cp437FromUnicode(char32_t character);

// The UTF-8 text of a run of codes, each as the glyph the screen shows (for
// files meant for today's tools, such as the history of games).
std::string Cp437ToUtf8(std::string_view codes);

// The code a key typed as the UTF-8 character at `at` gives, `at` moved
// past it: 0 for a character without a code and for bytes that are none.
uint8_t Cp437FromUtf8(std::string_view text, size_t& at);

// The code whose glyph is `character` (the control codes' pictures too; the
// blank is 32), or -1: for text to be shown, as the history's names and words.
int Cp437CodeOfGlyph(char32_t character);
// Code page 437 text of UTF-8 glyphs; false when a character has no code
// or the text is not UTF-8.
bool Utf8ToCp437Text(std::string_view text, std::string& codes);
// Whether every character of a UTF-8 text has a code (what Utf8ToCp437Text
// accepts), without making the codes.
bool Utf8IsCp437(std::string_view text);

// Whether a code is a character of text, not a control code: 32 and up, but
// not 127 (the Delete key, which edits a line).
bool Cp437IsText(uint8_t code);
