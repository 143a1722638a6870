#include "platform/Utf8.h"

// The bytes of a sequence by its lead byte; 0 for a byte that starts none
// (a continuation byte, the overlong leads C0 and C1, F5 and up).
static size_t SequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

Utf8Form ReadUtf8(std::string_view text, size_t at, char32_t& character, size_t& length) {
  auto lead = static_cast<uint8_t>(text[at]);
  size_t wanted = SequenceLength(lead);
  length = 1;
  if (wanted == 0) return Utf8Form::Broken;
  char32_t value = wanted == 1 ? lead : lead & (0x7F >> wanted);
  for (size_t i = 1; i < wanted; ++i) {
    if (at + i >= text.size()) {
      length = i;
      return Utf8Form::Cut;
    }
    auto next = static_cast<uint8_t>(text[at + i]);
    if ((next & 0xC0) != 0x80) return Utf8Form::Broken;
    value = (value << 6) | (next & 0x3F);
  }
  length = wanted;
  static constexpr char32_t Least[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < Least[wanted] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return Utf8Form::NotACharacter;
  character = value;
  return Utf8Form::Character;
}

int Utf8Width(std::string_view text) {
  int width = 0;
  char32_t character;
  size_t length;
  for (size_t at = 0; at < text.size(); at += ReadUtf8(text, at, character, length) == Utf8Form::Character ? length : 1)
    ++width;
  return width;
}
