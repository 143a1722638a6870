#pragma once
// The word table's romanisation, read back into kana.  Every kana has exactly
// one spelling, so a word is a plain sequence of spellings; the result is the
// word in the half-width katakana of JIS X 0201 (voicing marks as their own
// trailing codes), which is also the key the table is sorted by.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// JIS X 0201 codes used in the results.
constexpr uint8_t HalfSmallTsu = 0xAF;
constexpr uint8_t HalfLongMark = 0xB0;
constexpr uint8_t HalfSyllabicN = 0xDD;
constexpr uint8_t HalfVoiced = 0xDE;
constexpr uint8_t HalfSemiVoiced = 0xDF;

// The half-width katakana of a romanised word, one byte per code; nothing
// when the word is not a sequence of the scheme's spellings (a stray letter,
// "chi", "tsu", "si", a lone "n", a mark at the start, a doubled consonant
// at the start or with no syllable after it ...).
std::optional<std::string> HalfWidthKana(std::string_view word);

// Row of the syllabary (0 = a, 1 = ka, ... 9 = wa) of a half-width kana code,
// voiced forms counting with their row; -1 for small kana, marks and n.
int KanaRow(uint8_t code);
