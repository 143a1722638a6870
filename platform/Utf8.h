#pragma once
// UTF-8, the encoding of keydash.log and of the terminal, and the game's
// code page 437 on either side of it.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Cp437.h"  // AppendUtf8

// Decodes the character at `at` and moves past it.  Returns false (and
// leaves `at`) for a byte sequence that is not well-formed UTF-8 or at the
// end of the text.
bool NextUtf8(std::string_view text, size_t& at, char32_t& character);

// The code page 437 code whose glyph is `character` (a blank for U+0020),
// or -1 when no code shows it.  This is the reverse of the screen's glyph
// table, the control codes' pictures (U+263A for code 1 ...) included.
int Cp437CodeOfGlyph(char32_t character);
// Code page 437 text of UTF-8 glyphs; false when a character has no code
// or the text is not UTF-8.
bool Utf8ToCp437Text(std::string_view text, std::string& codes);
// Whether every character of a UTF-8 text has a code page 437 code (what
// Utf8ToCp437Text accepts), without making the codes.
bool Utf8IsCp437(std::string_view text);
// The number of characters of a UTF-8 text (each takes one column on the
// terminal for the texts this program shows); bytes that are not UTF-8
// count one each.
int Utf8Width(std::string_view text);
