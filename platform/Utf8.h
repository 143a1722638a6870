#pragma once
// UTF-8, the encoding of the terminal, the command line and keydash.log: a
// character written, a character read, and the width of a text.  The one
// codec of both programs; platform/Cp437.h maps its characters to the
// game's codes and back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// What stands at a place of a text.
enum class Utf8Form : uint8_t {
  Character,      // a well-formed character
  NotACharacter,  // the shape of one whose value is none: an overlong form, a surrogate, past U+10FFFF
  Broken,         // a byte that starts no character, or a lead byte whose continuation is missing
  Cut,            // the text ends inside a character that was well formed so far
};

// Reads what starts at `at` (within the text): its form, the character (of
// a Character only) and the bytes it takes: the whole sequence of a
// Character or NotACharacter, 1 of Broken, what is left of Cut.
Utf8Form ReadUtf8(std::string_view text, size_t at, char32_t& character, size_t& length);

// The characters of a UTF-8 text, each a column on the terminal for the
// texts these programs show; a byte that starts no character counts one.
int Utf8Width(std::string_view text);
