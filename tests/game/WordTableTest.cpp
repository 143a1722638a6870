// The word table as compiled into the program: its size, lengths, rows,
// homophones, order and romanisation, read back into kana entry by entry.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/RandomWord.h"
#include "records/WordTable.h"
#include "tests/support/Romanisation.h"

namespace {

std::string Codes(std::initializer_list<int> codes) {
  std::string out;
  for (int c : codes) out += static_cast<char>(c);
  return out;
}

std::vector<std::string> Entries() {
  return std::vector<std::string>(WordTable, WordTable + WordTableSize);
}

std::string KanaOf(const std::string& word) {
  std::optional<std::string> kana = HalfWidthKana(word);
  return kana ? *kana : std::string();
}

}  // namespace

// The reader itself: each spelling gives its kana, and anything else fails.
TEST(Romanisation, ReadsEverySpellingKind) {
  struct Case {
    const char* word;
    std::string kana;
  } cases[] = {
      {"e", Codes({0xB4})},
      {"shi", Codes({0xBC})},
      {"ti", Codes({0xC1})},
      {"tu", Codes({0xC2})},
      {"hu", Codes({0xCC})},
      {"ji", Codes({0xBC, 0xDE})},
      {"di", Codes({0xC1, 0xDE})},
      {"du", Codes({0xC2, 0xDE})},
      {"pa", Codes({0xCA, 0xDF})},
      {"kyakuseki", Codes({0xB7, 0xAC, 0xB8, 0xBE, 0xB7})},
      {"jyo", Codes({0xBC, 0xDE, 0xAE})},
      {"cha", Codes({0xC1, 0xAC})},
      {"sye", Codes({0xBC, 0xAA})},
      {"thi", Codes({0xC3, 0xA8})},
      {"dhi", Codes({0xC3, 0xDE, 0xA8})},
      {"fea", Codes({0xCC, 0xAA, 0xB1})},
      {"atti", Codes({0xB1, 0xAF, 0xC1})},
      {"kecchaku", Codes({0xB9, 0xAF, 0xC1, 0xAC, 0xB8})},
      {"zasshi", Codes({0xBB, 0xDE, 0xAF, 0xBC})},
      {"ka-do", Codes({0xB6, 0xB0, 0xC4, 0xDE})},
      {"kara-", Codes({0xB6, 0xD7, 0xB0})},
      {"minnna", Codes({0xD0, 0xDD, 0xC5})},
      {"kinnyuu", Codes({0xB7, 0xDD, 0xD5, 0xB3})},
      {"kanni", Codes({0xB6, 0xDD, 0xB2})},
      {"wa", Codes({0xDC})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KanaOf(c.word), c.kana) << c.word;
  }
}

TEST(Romanisation, RejectsWhatIsNotTheScheme) {
  for (const char* word : {"si", "chi", "tsu", "fu", "zi", "sha", "shu", "sho", "ja", "ju", "jo", "zya",
                           "tya", "tyu", "tyo", "wo", "we", "wi", "kan", "n", "kanji", "sanpo", "shinbun",
                           "-", "-ka", "ka--", "kk", "akk", "kka-", "tte", "atchi", "macchi", "abba",
                           "la", "qa", "va", "xa", "Ka", "ka do", "ka'", "ka1", ""}) {
    EXPECT_FALSE(HalfWidthKana(word).has_value()) << word;
  }
}

TEST(Romanisation, KanaRows) {
  EXPECT_EQ(KanaRow(0xB1), 0);
  EXPECT_EQ(KanaRow(0xB5), 0);
  EXPECT_EQ(KanaRow(0xB6), 1);
  EXPECT_EQ(KanaRow(0xBF), 2);
  EXPECT_EQ(KanaRow(0xC4), 3);
  EXPECT_EQ(KanaRow(0xC9), 4);
  EXPECT_EQ(KanaRow(0xCA), 5);
  EXPECT_EQ(KanaRow(0xD3), 6);
  EXPECT_EQ(KanaRow(0xD6), 7);
  EXPECT_EQ(KanaRow(0xDB), 8);
  EXPECT_EQ(KanaRow(0xDC), 9);
  EXPECT_EQ(KanaRow(HalfSyllabicN), -1);
  EXPECT_EQ(KanaRow(HalfSmallTsu), -1);
  EXPECT_EQ(KanaRow(HalfLongMark), -1);
}

TEST(WordTable, EveryEntryIsARomanisedWordOfAllowedLetters) {
  EXPECT_EQ(WordTableSize, 2879);
  EXPECT_EQ(WordCount, 2879);
  for (const std::string& word : Entries()) {
    EXPECT_GE(word.size(), 1u) << word;
    EXPECT_LE(word.size(), 15u) << word;
    for (char c : word) {
      bool letter = c >= 'a' && c <= 'z' && c != 'l' && c != 'q' && c != 'v' && c != 'x';
      EXPECT_TRUE(letter || c == '-') << word;
    }
    EXPECT_TRUE(HalfWidthKana(word).has_value()) << word;
  }
}

TEST(WordTable, LengthsAndRows) {
  std::map<size_t, int> lengths;
  int rows[10] = {};
  for (const std::string& word : Entries()) {
    ++lengths[word.size()];
    int row = KanaRow(static_cast<uint8_t>(KanaOf(word)[0]));
    ASSERT_GE(row, 0) << word;
    ++rows[row];
  }
  std::map<size_t, int> expected = {{1, 1},    {2, 26},   {3, 54},   {4, 191},  {5, 347},
                                    {6, 618},  {7, 663},  {8, 516},  {9, 197},  {10, 119},
                                    {11, 86},  {12, 35},  {13, 17},  {14, 8},   {15, 1}};
  EXPECT_EQ(lengths, expected);
  const int expectedRows[10] = {265, 668, 732, 364, 110, 387, 143, 94, 98, 18};
  for (int r = 0; r < 10; ++r) EXPECT_EQ(rows[r], expectedRows[r]) << "row " << r;
  int oneLetter = 0;
  for (const std::string& word : Entries()) {
    if (word.size() == 1) {
      EXPECT_EQ(word, "e");
    }
    if (word.size() == 15) {
      EXPECT_EQ(word, "shinntinntaisya");
    }
    oneLetter += word.size() == 1;
  }
  EXPECT_EQ(oneLetter, 1);
}

TEST(WordTable, HomophonesAreTheNamedOnesAndSitTogether) {
  std::vector<std::string> words = Entries();
  std::map<std::string, int> count;
  for (const std::string& word : words) ++count[word];
  EXPECT_EQ(count.size(), 2868u);
  std::map<std::string, int> repeated;
  for (const auto& [word, n] : count) {
    if (n > 1) repeated[word] = n;
  }
  std::map<std::string, int> expected = {{"shi", 4},   {"kann", 2}, {"ki", 2}, {"kisei", 2}, {"kouki", 2},
                                         {"sei", 2},   {"seika", 2}, {"hu", 2}, {"wa", 2}};
  EXPECT_EQ(repeated, expected);
  // Each repeated text forms one run of neighbouring entries.
  for (const auto& [word, n] : repeated) {
    size_t first = 0;
    while (words[first] != word) ++first;
    for (int k = 0; k < n; ++k) EXPECT_EQ(words[first + k], word);
  }
}

TEST(WordTable, FirstAndLastEntries) {
  std::vector<std::string> words = Entries();
  std::vector<std::string> first(words.begin(), words.begin() + 10);
  std::vector<std::string> last(words.end() - 5, words.end());
  EXPECT_EQ(first, (std::vector<std::string>{"akke", "atti", "aa", "ai", "aienn", "aikann", "aikou",
                                             "aisatujyou", "aiseki", "aichaku"}));
  EXPECT_EQ(last, (std::vector<std::string>{"waribikikenn", "warimodoshi", "waruguti", "wareware",
                                            "wannkyoku"}));
}

// Sorted by half-width kana, code by code; equal keys only for homophones.
TEST(WordTable, SortedByHalfWidthKana) {
  std::vector<std::string> words = Entries();
  for (size_t i = 1; i < words.size(); ++i) {
    std::string a = KanaOf(words[i - 1]), b = KanaOf(words[i]);
    bool less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return static_cast<uint8_t>(x) < static_cast<uint8_t>(y);
    });
    EXPECT_TRUE(less || (a == b && words[i - 1] == words[i])) << words[i - 1] << " before " << words[i];
  }
  // The neighbours the order is known by.
  auto at = [&](const std::string& w) {
    return std::find(words.begin(), words.end(), w) - words.begin();
  };
  EXPECT_EQ(at("aware"), at("awa") + 1);
  EXPECT_EQ(at("anngou"), at("aware") + 1);
  EXPECT_LT(at("kyakuseki"), at("kiito"));
}

TEST(WordTable, LongVowelMarksAndLoanSounds) {
  int withMark = 0, marks = 0, ending = 0;
  std::vector<std::string> twoMarks, withF;
  for (const std::string& word : Entries()) {
    int n = static_cast<int>(std::count(word.begin(), word.end(), '-'));
    withMark += n > 0;
    marks += n;
    ending += word.back() == '-';
    if (n == 2) twoMarks.push_back(word);
    EXPECT_LE(n, 2) << word;
    if (word.find('f') != std::string::npos) withF.push_back(word);
    for (const char* never : {"wo", "we", "wi", "tsu", "chi", "fu"}) {
      EXPECT_EQ(word.find(never), std::string::npos) << word;
    }
  }
  EXPECT_EQ(withMark, 49);
  EXPECT_EQ(marks, 51);
  EXPECT_EQ(ending, 15);
  std::sort(twoMarks.begin(), twoMarks.end());
  EXPECT_EQ(twoMarks, (std::vector<std::string>{"ki-bo-do", "me-ka-"}));
  std::sort(withF.begin(), withF.end());
  EXPECT_EQ(withF, (std::vector<std::string>{"faiba-", "fea", "fitto", "kafeinn"}));
}

// Words the table is described by are in it.
TEST(WordTable, HoldsTheNamedWords) {
  std::vector<std::string> words = Entries();
  for (const char* word : {"e", "shinntinntaisya", "annnaisyo", "minnna", "kinnyuu", "ka-do", "kara-",
                           "ki-bo-do", "me-ka-", "kyakuseki", "kiito", "awa", "aware", "anngou"}) {
    EXPECT_NE(std::find(words.begin(), words.end(), word), words.end()) << word;
  }
}
