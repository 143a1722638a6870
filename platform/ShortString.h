#pragma once
// ShortString<N>: the game's only string type, a length (0..255) and up to N
// characters of 8-bit code page 437.  Assigning or appending a longer text
// keeps only what fits, as the game's texts always did.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

template <int Capacity>
struct ShortString {
  static_assert(Capacity >= 1 && Capacity <= 255);
  uint8_t length = 0;
  std::array<uint8_t, Capacity> chars{};

  ShortString() = default;
  ShortString(std::string_view text) { Assign(text); }  // NOLINT: texts convert freely
  ShortString(const char* text) { Assign(text); }       // NOLINT
  ShortString(const std::string& text) { Assign(text); }  // NOLINT
  template <int Other>
  ShortString(const ShortString<Other>& other) { Assign(other.View()); }  // NOLINT

  void Assign(std::string_view text) {
    length = static_cast<uint8_t>(text.size() < Capacity ? text.size() : Capacity);
    std::memcpy(chars.data(), text.data(), length);
  }
  void Append(std::string_view text) {
    size_t room = Capacity - length;
    size_t n = text.size() < room ? text.size() : room;
    std::memcpy(chars.data() + length, text.data(), n);
    length = static_cast<uint8_t>(length + n);
  }
  void Append(uint8_t ch) {
    if (length < Capacity) chars[length++] = ch;
  }
  // Character at a 1-based position, as the game counts them.
  uint8_t At(int position) const { return chars[position - 1]; }
  std::string_view View() const {
    return std::string_view(reinterpret_cast<const char*>(chars.data()), length);
  }
  std::string Str() const { return std::string(View()); }
  bool operator==(const ShortString& other) const { return View() == other.View(); }
  bool operator==(std::string_view text) const { return View() == text; }
  bool operator==(const char* text) const { return View() == text; }
};

using String8 = ShortString<8>;
using String10 = ShortString<10>;
using String16 = ShortString<16>;
using String80 = ShortString<80>;
using String160 = ShortString<160>;
using String255 = ShortString<255>;

// An integer right-aligned in `width` columns with blanks, never cut;
// width 0 gives the shortest form.
std::string IntText(long value, int width = 0);
