#include "tests/support/Romanisation.h"

#include <array>

namespace {

struct Spelling {
  std::string_view text;
  std::array<uint8_t, 3> codes;  // zero-terminated
};

// Codes of the plain full-size kana, a i u e o ... wa.
constexpr uint8_t A = 0xB1, Ka = 0xB6, Sa = 0xBB, Ta = 0xC0, Na = 0xC5, Ha = 0xCA, Ma = 0xCF,
                  Ya = 0xD4, Ra = 0xD7, Wa = 0xDC;
constexpr uint8_t SmallA = 0xA7, SmallYa = 0xAC, V = HalfVoiced, P = HalfSemiVoiced;

// Every spelling of the scheme and the kana it stands for.
constexpr Spelling Spellings[] = {
    {"a", {A}}, {"i", {A + 1}}, {"u", {A + 2}}, {"e", {A + 3}}, {"o", {A + 4}},
    {"ka", {Ka}}, {"ki", {Ka + 1}}, {"ku", {Ka + 2}}, {"ke", {Ka + 3}}, {"ko", {Ka + 4}},
    {"ga", {Ka, V}}, {"gi", {Ka + 1, V}}, {"gu", {Ka + 2, V}}, {"ge", {Ka + 3, V}}, {"go", {Ka + 4, V}},
    {"sa", {Sa}}, {"shi", {Sa + 1}}, {"su", {Sa + 2}}, {"se", {Sa + 3}}, {"so", {Sa + 4}},
    {"za", {Sa, V}}, {"ji", {Sa + 1, V}}, {"zu", {Sa + 2, V}}, {"ze", {Sa + 3, V}}, {"zo", {Sa + 4, V}},
    {"ta", {Ta}}, {"ti", {Ta + 1}}, {"tu", {Ta + 2}}, {"te", {Ta + 3}}, {"to", {Ta + 4}},
    {"da", {Ta, V}}, {"di", {Ta + 1, V}}, {"du", {Ta + 2, V}}, {"de", {Ta + 3, V}}, {"do", {Ta + 4, V}},
    {"na", {Na}}, {"ni", {Na + 1}}, {"nu", {Na + 2}}, {"ne", {Na + 3}}, {"no", {Na + 4}},
    {"ha", {Ha}}, {"hi", {Ha + 1}}, {"hu", {Ha + 2}}, {"he", {Ha + 3}}, {"ho", {Ha + 4}},
    {"ba", {Ha, V}}, {"bi", {Ha + 1, V}}, {"bu", {Ha + 2, V}}, {"be", {Ha + 3, V}}, {"bo", {Ha + 4, V}},
    {"pa", {Ha, P}}, {"pi", {Ha + 1, P}}, {"pu", {Ha + 2, P}}, {"pe", {Ha + 3, P}}, {"po", {Ha + 4, P}},
    {"ma", {Ma}}, {"mi", {Ma + 1}}, {"mu", {Ma + 2}}, {"me", {Ma + 3}}, {"mo", {Ma + 4}},
    {"ya", {Ya}}, {"yu", {Ya + 1}}, {"yo", {Ya + 2}},
    {"ra", {Ra}}, {"ri", {Ra + 1}}, {"ru", {Ra + 2}}, {"re", {Ra + 3}}, {"ro", {Ra + 4}},
    {"wa", {Wa}},
    // Contracted sounds: the i-column kana and a small ya, yu or yo.
    {"kya", {Ka + 1, SmallYa}}, {"kyu", {Ka + 1, SmallYa + 1}}, {"kyo", {Ka + 1, SmallYa + 2}},
    {"gya", {Ka + 1, V, SmallYa}}, {"gyu", {Ka + 1, V, SmallYa + 1}}, {"gyo", {Ka + 1, V, SmallYa + 2}},
    {"sya", {Sa + 1, SmallYa}}, {"syu", {Sa + 1, SmallYa + 1}}, {"syo", {Sa + 1, SmallYa + 2}},
    {"jya", {Sa + 1, V, SmallYa}}, {"jyu", {Sa + 1, V, SmallYa + 1}}, {"jyo", {Sa + 1, V, SmallYa + 2}},
    {"cha", {Ta + 1, SmallYa}}, {"chu", {Ta + 1, SmallYa + 1}}, {"cho", {Ta + 1, SmallYa + 2}},
    {"nya", {Na + 1, SmallYa}}, {"nyu", {Na + 1, SmallYa + 1}}, {"nyo", {Na + 1, SmallYa + 2}},
    {"hya", {Ha + 1, SmallYa}}, {"hyu", {Ha + 1, SmallYa + 1}}, {"hyo", {Ha + 1, SmallYa + 2}},
    {"bya", {Ha + 1, V, SmallYa}}, {"byu", {Ha + 1, V, SmallYa + 1}}, {"byo", {Ha + 1, V, SmallYa + 2}},
    {"pya", {Ha + 1, P, SmallYa}}, {"pyu", {Ha + 1, P, SmallYa + 1}}, {"pyo", {Ha + 1, P, SmallYa + 2}},
    {"mya", {Ma + 1, SmallYa}}, {"myu", {Ma + 1, SmallYa + 1}}, {"myo", {Ma + 1, SmallYa + 2}},
    {"rya", {Ra + 1, SmallYa}}, {"ryu", {Ra + 1, SmallYa + 1}}, {"ryo", {Ra + 1, SmallYa + 2}},
    // Sounds of loan words: a kana and a small vowel.
    {"sye", {Sa + 1, SmallA + 3}}, {"che", {Ta + 1, SmallA + 3}},
    {"thi", {Ta + 3, SmallA + 1}}, {"dhi", {Ta + 3, V, SmallA + 1}},
    {"fa", {Ha + 2, SmallA}}, {"fi", {Ha + 2, SmallA + 1}}, {"fe", {Ha + 2, SmallA + 3}},
};

// The syllable spelt at the start of `rest`, or nullptr.  No spelling
// begins another, so at most one matches.
const Spelling* SyllableAt(std::string_view rest) {
  for (const Spelling& s : Spellings) {
    if (rest.substr(0, s.text.size()) == s.text) return &s;
  }
  return nullptr;
}

// True when the letter at the start of `rest` is the small tsu: a doubled
// k, s, t or p, or the "c" of "cch".
bool SmallTsuAt(std::string_view rest) {
  if (rest.size() < 2) return false;
  char c = rest[0];
  if ((c == 'k' || c == 's' || c == 't' || c == 'p') && rest[1] == c) return true;
  return rest.substr(0, 3) == "cch";
}

}  // namespace

std::optional<std::string> HalfWidthKana(std::string_view word) {
  std::string out;
  size_t i = 0;
  bool lastWasKana = false;  // a mark or a small tsu needs a kana before it
  while (i < word.size()) {
    std::string_view rest = word.substr(i);
    if (rest[0] == '-') {
      if (!lastWasKana) return std::nullopt;
      out += static_cast<char>(HalfLongMark);
      lastWasKana = false;
      i += 1;
      continue;
    }
    if (rest.substr(0, 2) == "nn") {
      out += static_cast<char>(HalfSyllabicN);
      lastWasKana = true;
      i += 2;
      continue;
    }
    if (SmallTsuAt(rest)) {
      // The small tsu only stands between two syllables.
      if (!lastWasKana || !SyllableAt(rest.substr(1))) return std::nullopt;
      out += static_cast<char>(HalfSmallTsu);
      lastWasKana = false;
      i += 1;
      continue;
    }
    const Spelling* s = SyllableAt(rest);
    if (!s) return std::nullopt;
    for (uint8_t code : s->codes) {
      if (code) out += static_cast<char>(code);
    }
    lastWasKana = true;
    i += s->text.size();
  }
  if (out.empty()) return std::nullopt;
  return out;
}

int KanaRow(uint8_t code) {
  if (code >= A && code < Ya) return (code - A) / 5;
  if (code >= Ya && code < Ra) return 7;
  if (code >= Ra && code < Wa) return 8;
  if (code == Wa) return 9;
  return -1;
}
