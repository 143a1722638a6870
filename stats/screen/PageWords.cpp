// Page 4, words: the words missed most for their keys (the one ranking of
// history/figures/Words.h, which the page names), a bar of their misses,
// the word with the characters it trips on most marked (black on red,
// reverse under -m), and the characters missed in each with their counts:
// the list to practise, a screen at a time.

#include <algorithm>
#include <string>

#include "history/GameLine.h"
#include "platform/Utf8.h"
#include "stats/TextHelpers.h"
#include "stats/screen/ScreenText.h"
#include "stats/screen/Viewer.h"

namespace {

constexpr int ListTop = 5;  // the first word's row; WordRows of them

constexpr uint8_t MissedLetterColour = 12;  // black on red; reverse under -m

// Whether a character is one the word trips on most: missed at least half
// as often as its most missed one.
bool Marked(const MissedWord& word, uint8_t key) {
  for (const MissedCharacter& c : word.characters)
    if (c.key == key) return 2 * c.misses >= word.characters.front().misses;
  return false;
}

// The word in code page 437, the cells of the characters it trips on most
// marked; a blank it trips on shows as a marked "_" after it (a missed
// blank is kept with the word before it).
void DrawWord(int column, int row, const MissedWord& word) {
  std::string codes = Codes(word.word);
  if (codes.size() > 16) codes.resize(16);
  for (size_t i = 0; i < codes.size(); ++i)
    PutCodes(column + int(i), row, Marked(word, uint8_t(codes[i])) ? MissedLetterColour : PlainColour, codes.substr(i, 1));
  if (Marked(word, ' ')) PutText(column + int(codes.size()), row, MissedLetterColour, "_");
}

// The characters missed with their counts, as many as fit in `width`.
std::string CharacterList(const MissedWord& word, int width) {
  std::string list;
  for (const MissedCharacter& c : word.characters) {
    std::string item = (c.key == ' ' ? std::string("space") : KeyText(c.key)) + " " + std::to_string(c.misses);
    if (Utf8Width(list) + 2 + Utf8Width(item) > width) break;
    list += (list.empty() ? "" : "  ") + item;
  }
  return list;
}

// One word of the list at its place.
void DrawWordLine(int row, size_t place, const MissedWord& word, int most) {
  PutText(1, row, DimColour, PadLeft(std::to_string(place), 3) + " ");
  DrawWord(6, row, word);
  PutText(23, row, PlainColour, PadLeft(std::to_string(word.misses), 5) + " ");
  int bar = most > 0 ? (word.misses * 16 + most - 1) / most : 0;
  std::string blocks;
  for (int b = 0; b < bar; ++b) blocks += "\xe2\x96\xac";  // ▬
  PutText(30, row, BadColour, blocks);
  PutText(48, row, PlainColour, CharacterList(word, 33));
}

}  // namespace

void DrawWordsPage() {
  if (DrawNothingToShow(false)) return;
  const std::vector<MissedWord>& words = ViewerPlayer.words;
  PutText(2, 2, PlainColour,
          "Words to practise: " + std::to_string(ViewerPlayer.wordMisses) + " misses in " +
              std::to_string(words.size()) + " different words");
  if (words.empty()) {
    PutText(3, 4, PlainColour, "No word missed yet.");
    return;
  }
  PutText(2, 3, DimColour, "Order: misses per key typed in the word, at the 95% lower bound of their count");
  PutText(2, 4, HeadColour, "  # word              misses                characters missed");
  int most = 0;
  for (const MissedWord& word : words) most = std::max(most, word.misses);
  size_t first = size_t(WordsTop);
  size_t end = std::min(words.size(), first + size_t(WordRows));
  for (size_t i = first; i < end; ++i) DrawWordLine(ListTop + int(i - first), i + 1, words[i], most);
  PutText(2, ListTop + WordRows, DimColour, "_ after a word: the blank after it missed");
  std::string shown = "words " + std::to_string(first + 1) + "-" + std::to_string(end) + " of " + std::to_string(words.size());
  PutText(80 - int(shown.size()), ListTop + WordRows, DimColour, shown);
}
