#pragma once
// Code page 437, the character set of the game's 8-bit codes, and Unicode.
// The screen shows every code as its glyph (the control codes too: 1 is a
// smiling face, 27 a left arrow); code 0 shows as a blank.  Key input maps
// typed Unicode characters back to their code.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The glyph the screen shows for a code.  Code 0 gives a blank (U+0020).
char32_t Cp437ToUnicode(uint8_t code);

// The code of a typed character: ASCII (below U+0080) is its own code, and
// the glyphs of codes 128..255 give those codes.  Returns 0 for characters
// that code page 437 lacks (and for the glyphs of the control codes 1..31 and
// 127, which stand for control keys, not for typed characters).
uint8_t Cp437FromUnicode(char32_t character);

// Appends the UTF-8 form of one character (inline: the frame composer
// calls it for every cell it sends).
inline void AppendUtf8(std::string& out, char32_t character) {
  if (character < 0x80) {
    out += static_cast<char>(character);
  } else if (character < 0x800) {
    out += static_cast<char>(0xC0 | (character >> 6));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    out += static_cast<char>(0xE0 | (character >> 12));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (character >> 18));
    out += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  }
}

// The UTF-8 text of a run of codes, each as the glyph the screen shows (for
// files meant for today's tools, such as the history of games).
std::string Cp437ToUtf8(std::string_view codes);

// The code of the character of UTF-8 text that starts at `at`, and `at`
// moved past it: the code a key typed as that character gives (the terminal
// is read as UTF-8).  0 for a character without a code, and for bytes that
// are no character (a byte that starts none is passed over alone).
uint8_t Cp437FromUtf8(std::string_view text, size_t& at);

// Whether a code is a character of text, not a control code: 32 and up, but
// not 127 (the Delete key, which edits a line).
bool Cp437IsText(uint8_t code);
