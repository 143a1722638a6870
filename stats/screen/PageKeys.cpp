// Page 2, keys: a US keyboard with every key shaded by the player's miss
// rate on it (the shade character says it, the colour repeats it), keys
// expected too rarely dim, and the weakest keys ranked by the lower bound
// of the Wilson interval with "m of n" beside each.

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "history/GameLine.h"
#include "platform/Utf8.h"
#include "stats/TextHelpers.h"
#include "stats/screen/ScreenText.h"
#include "stats/screen/Shades.h"
#include "stats/screen/Viewer.h"

namespace {

// The rows of a US keyboard, top first: the digits row with "-" and the
// three letter rows (the space bar is drawn apart), each with the columns
// its first key stands in from the left edge, staggered as on the keyboard.
struct KeyboardRow {
  const char* keys;
  int indent;  // columns, for keys 6 columns apart
};
const KeyboardRow KeyboardRows[4] = {
    {"1234567890-", 0},
    {"qwertyuiop", 3},
    {"asdfghjkl", 4},
    {"zxcvbnm", 6},
};

constexpr size_t KeysRanked = 7;  // the weakest keys the page has room for

constexpr int KeyboardLeft = 4;
constexpr int KeyPitch = 6;   // columns from one key to the next
constexpr int KeyboardTop = 3;  // two rows a key row: the key, its rate
constexpr int LegendRow = 13;
constexpr int WeakestRow = 15;  // the heading of the weakest keys, their columns' names below, then the keys

const uint8_t ShadeColours[5] = {2, 3, 6, 5, 4};

// A key of `width` columns: its shade either side of the label, its rate
// below; a key too rare for a rate has no shade, and the times it came up
// in brackets.
void DrawKey(int column, int row, const std::string& label, const KeyTally& tally, int width) {
  int shade = MissShade(tally);
  int sides = (width - int(label.size()) - 2) / 2;
  std::string side;
  for (int i = 0; i < sides; ++i) side += shade < 0 ? " " : MissShadeGlyphs[shade];
  uint8_t colour = shade < 0 ? DimColour : ShadeColours[shade];
  std::string face = side + " " + label + " " + side;
  PutText(column, row, colour, face);
  std::string rate = shade < 0 ? (tally.expected == 0 ? "" : "(" + std::to_string(tally.expected) + ")")
                               : RateText(MissPercent(tally));
  if (Utf8Width(rate) > width) rate = rate.substr(0, rate.find('.')) + "%";  // a rate of 10% and more
  PutText(column + (width - int(rate.size())) / 2, row + 1, shade < 0 ? DimColour : PlainColour, rate);
}

void DrawKeyboard() {
  for (int r = 0; r < 4; ++r) {
    const KeyboardRow& keys = KeyboardRows[r];
    for (int k = 0; keys.keys[k] != '\0'; ++k) {
      uint8_t key = uint8_t(keys.keys[k]);
      DrawKey(KeyboardLeft + keys.indent + k * KeyPitch, KeyboardTop + 2 * r, std::string(1, char(key)),
              ViewerPlayer.keys[key], KeyPitch - 1);
    }
  }
  DrawKey(KeyboardLeft + 15, KeyboardTop + 8, "space", ViewerPlayer.keys[' '], 5 * KeyPitch + 5);
}

// The shades, and what a dim key's count in brackets is.
void DrawLegend() {
  int column = 2;
  auto put = [&](uint8_t colour, const std::string& text) {
    PutText(column, LegendRow, colour, text);
    column += Utf8Width(text);
  };
  put(PlainColour, "miss rate ");
  for (int s = 0; s < 5; ++s) {
    put(ShadeColours[s], MissShadeGlyphs[s]);
    put(PlainColour, s == 0 ? " under 1%" : s == 4 ? " 10% up" : " " + ShortDecimal(MissShadeFrom[s]) + "-" +
                                                                     ShortDecimal(MissShadeFrom[s + 1]) + "%");
    put(PlainColour, "  ");
  }
  PutText(2, LegendRow + 1, DimColour,
          "(8) dim: a key that came up 8 times, too few for a rate (" + std::to_string(RankedKeyMinimum) +
              " or more)");
}

std::string KeyName(uint8_t key) { return key == ' ' ? "space" : KeyText(key); }

// One line of the weakest keys, cell by cell: its rank, the key, its misses
// of the times it came up, the rate and the lower bound, the key typed
// most often in its place and how often, and where the player has
// practised, its rate before his first practice minute and since.
struct WeakKeyCells {
  std::string rank, key, misses, expected, rate, bound, instead, before, since;
};

bool HasPractised() { return ViewerPlayer.firstPractice != NoGame; }

std::string RateOrNone(const KeyTally& tally) { return tally.expected == 0 ? "-" : RateText(MissPercent(tally)); }

WeakKeyCells CellsOf(size_t rank, const RankedKey& key) {
  const TypedInstead& typed = ViewerPlayer.typedInstead[key.key];
  WeakKeyCells cells{std::to_string(rank) + ".", KeyName(key.key), std::to_string(key.tally.misses),
                     std::to_string(key.tally.expected), RateText(MissPercent(key.tally)),
                     "\xe2\x89\xa5" + RateText(100 * key.bound),
                     typed.times == 0 ? "-" : KeyName(typed.key) + " " + std::to_string(typed.times), "", ""};
  if (HasPractised()) {
    cells.before = RateOrNone(ViewerPlayer.keysBeforePractice[key.key]);
    cells.since = RateOrNone(ViewerPlayer.keysSincePractice[key.key]);
  }
  return cells;
}

// The widths of the columns: as the widest cell, or its name.
struct WeakKeyWidths {
  int rank = 3, key = 3, misses = 1, expected = 1, rate = 4, bound = 5, instead = 13, before = 16, since = 5;
};
WeakKeyWidths WidthsOf(const std::vector<WeakKeyCells>& lines) {
  WeakKeyWidths w;
  for (const WeakKeyCells& c : lines) {
    w.rank = std::max(w.rank, Utf8Width(c.rank));
    w.key = std::max(w.key, Utf8Width(c.key));
    w.misses = std::max(w.misses, Utf8Width(c.misses));
    w.expected = std::max(w.expected, Utf8Width(c.expected));
    w.rate = std::max(w.rate, Utf8Width(c.rate));
    w.bound = std::max(w.bound, Utf8Width(c.bound));
    w.instead = std::max(w.instead, Utf8Width(c.instead));
  }
  w.expected = std::max(w.expected, 6 - w.misses - 4 + w.expected);  // "missed" over "m of n"
  return w;
}

std::string PracticeCells(const std::string& before, const std::string& since, const WeakKeyWidths& w) {
  return HasPractised() ? "  " + PadLeft(before, w.before) + "  " + PadLeft(since, w.since) : "";
}

std::string WeakKeyLine(const WeakKeyCells& c, const WeakKeyWidths& w) {
  return PadLeft(c.rank, w.rank) + " " + PadRight(c.key, w.key) + "  " + PadLeft(c.misses, w.misses) + " of " +
         PadRight(c.expected, w.expected) + "  " + PadLeft(c.rate, w.rate) + "  " + PadRight(c.bound, w.bound) + "  " +
         PadRight(c.instead, w.instead) + PracticeCells(c.before, c.since, w);
}

std::string HeadLine(const WeakKeyWidths& w) {
  return PadRight("", w.rank) + " " + PadRight("key", w.key) + "  " + PadRight("missed", w.misses + 4 + w.expected) +
         "  " + PadLeft("rate", w.rate) + "  " + PadRight("bound", w.bound) + "  " + PadRight("typed instead", w.instead) +
         PracticeCells("practice: before", "since", w);
}

// The weakest keys under their columns' names, the widths as their figures
// need (a key typed a million times pushes the columns along).
void DrawWeakest() {
  PutText(2, WeakestRow, HeadColour, "Weakest keys");
  PutText(15, WeakestRow, DimColour, "by the lower bound of the 95% Wilson interval of the miss rate");
  const std::vector<RankedKey>& weak = ViewerPlayer.weakKeys;
  if (weak.empty()) {
    PutText(3, WeakestRow + 1, PlainColour,
            "no key missed among those typed " + std::to_string(RankedKeyMinimum) + " times or more");
    return;
  }
  std::vector<WeakKeyCells> lines;
  for (size_t i = 0; i < weak.size() && i < KeysRanked; ++i) lines.push_back(CellsOf(i + 1, weak[i]));
  WeakKeyWidths widths = WidthsOf(lines);
  PutText(2, WeakestRow + 1, DimColour, HeadLine(widths));
  for (size_t i = 0; i < lines.size(); ++i) PutText(2, WeakestRow + 2 + int(i), PlainColour, WeakKeyLine(lines[i], widths));
}

}  // namespace

void DrawKeysPage() {
  if (DrawNothingToShow(false)) return;
  long expected = 0, misses = 0;
  for (const KeyTally& tally : ViewerPlayer.keys) expected += tally.expected, misses += tally.misses;
  size_t games = ViewerPlayer.games.size();
  PutText(2, 2, PlainColour,
          "Keys missed: " + std::to_string(misses) + " of " + std::to_string(expected) + " keys expected in " +
              std::to_string(games) + (games == 1 ? " game" : " games"));
  DrawKeyboard();
  DrawLegend();
  DrawWeakest();
}
