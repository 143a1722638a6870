#include "stats/Utf8.h"

#include <array>

#include "platform/Cp437.h"

bool NextUtf8(std::string_view text, size_t& at, char32_t& character) {
  if (at >= text.size()) return false;
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  uint8_t lead = byte(at);
  int extra;
  char32_t value;
  if (lead < 0x80) {
    character = lead;
    ++at;
    return true;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, value = lead & 0x07;
  } else {
    return false;
  }
  if (at + size_t(extra) >= text.size()) return false;
  for (int k = 1; k <= extra; ++k) {
    uint8_t next = byte(at + k);
    if ((next & 0xC0) != 0x80) return false;
    value = (value << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  static constexpr char32_t Least[4] = {0, 0x80, 0x800, 0x10000};
  if (value < Least[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  character = value;
  at += size_t(extra) + 1;
  return true;
}

// Printable ASCII is its own code; everything else is looked up among the
// glyphs of codes 1..255 (code 0 also shows a blank, but the blank is 32).
int Cp437CodeOfGlyph(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return int(character);
  if (character < 0x80) return -1;
  static const auto upper = [] {
    std::array<char32_t, 256> glyphs{};
    for (int code = 0; code < 256; ++code) glyphs[size_t(code)] = Cp437ToUnicode(uint8_t(code));
    return glyphs;
  }();
  for (int code = 1; code < 256; ++code) {
    if (code >= 0x20 && code < 0x7F) continue;
    if (upper[size_t(code)] == character) return code;
  }
  return -1;
}

bool Utf8ToCp437Text(std::string_view text, std::string& codes) {
  codes.clear();
  size_t at = 0;
  char32_t character;
  while (at < text.size()) {
    if (!NextUtf8(text, at, character)) return false;
    int code = Cp437CodeOfGlyph(character);
    if (code < 0) return false;
    codes += char(code);
  }
  return true;
}

bool Utf8IsCp437(std::string_view text) {
  size_t at = 0;
  char32_t character;
  while (at < text.size()) {
    uint8_t byte = static_cast<uint8_t>(text[at]);
    if (byte >= 0x20 && byte < 0x7F) {  // printable ASCII, nearly every character of a history
      ++at;
      continue;
    }
    if (!NextUtf8(text, at, character) || Cp437CodeOfGlyph(character) < 0) return false;
  }
  return true;
}

int Utf8Width(std::string_view text) {
  int width = 0;
  size_t at = 0;
  char32_t character;
  while (at < text.size()) {
    if (!NextUtf8(text, at, character)) ++at;
    ++width;
  }
  return width;
}
