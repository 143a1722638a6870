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

constexpr size_t KeysRanked = 12;  // the weakest keys the page has room for

constexpr int KeyboardLeft = 4;
constexpr int KeyPitch = 6;   // columns from one key to the next
constexpr int KeyboardTop = 4;  // two rows a key row: the key, its rate

const char* const KeyShades[5] = {" ", "\xe2\x96\x91", "\xe2\x96\x92", "\xe2\x96\x93", "\xe2\x96\x88"};
const uint8_t ShadeColours[5] = {2, 3, 6, 5, 4};

// A key of `width` columns: its shade either side of the label, its rate below.
void DrawKey(int column, int row, const std::string& label, const KeyTally& tally, int width) {
  int shade = MissShade(tally);
  int sides = (width - int(label.size()) - 2) / 2;
  std::string side;
  for (int i = 0; i < sides; ++i) side += shade < 0 ? "\xc2\xb7" : KeyShades[shade];  // · when dim
  uint8_t colour = shade < 0 ? DimColour : ShadeColours[shade];
  std::string face = side + " " + label + " " + side;
  PutText(column, row, colour, face);
  std::string rate = shade < 0 ? (tally.expected == 0 ? "" : "(" + std::to_string(tally.expected) + ")")
                               : OneDecimal(MissPercent(tally)) + "%";
  if (Utf8Width(rate) > width) rate = rate.substr(0, rate.find('.')) + "%";  // "100%": a key missed every time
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

void DrawLegend() {
  int column = 2;
  auto put = [&](uint8_t colour, const std::string& text) {
    PutText(column, 15, colour, text);
    column += Utf8Width(text);
  };
  put(PlainColour, "miss rate: blank under 1%");
  for (int s = 1; s < 5; ++s) {
    put(PlainColour, "  ");
    put(ShadeColours[s], KeyShades[s]);
    char bounds[64];
    if (s < 4) std::snprintf(bounds, sizeof bounds, " %g-%g%%", MissShadeFrom[s], MissShadeFrom[s + 1]);
    else std::snprintf(bounds, sizeof bounds, " %g%% up", MissShadeFrom[s]);
    put(PlainColour, bounds);
  }
  put(PlainColour, "  ");
  put(DimColour, "\xc2\xb7 dim: under " + std::to_string(RankedKeyMinimum));
}

// The columns of a line of the weakest keys: as wide as the figures of the
// list need, then padded to the usual look (the key 5 wide, the counts 4
// and 5, the rate 5, two blanks before the bound) as far as a half of the
// page allows.
struct WeakKeyWidths {
  int key = 1, misses = 1, expected = 1, rate = 1, gap = 1, bound = 1;
};

constexpr int HalfWidth = 39;  // columns 2 to 40, and 42 to 80

// The rank and ". " (4), the blanks, " of ", "%", "≥" and "%" (9), and the columns.
int LineWidth(const WeakKeyWidths& w) { return 13 + w.key + w.misses + w.expected + w.rate + w.gap + w.bound; }

std::string KeyName(uint8_t key) { return key == ' ' ? "space" : KeyText(key); }

WeakKeyWidths WidthsOf(const std::vector<RankedKey>& keys, size_t listed) {
  WeakKeyWidths w;
  for (size_t i = 0; i < listed; ++i) {
    const RankedKey& key = keys[i];
    w.key = std::max(w.key, Utf8Width(KeyName(key.key)));
    w.misses = std::max(w.misses, int(std::to_string(key.tally.misses).size()));
    w.expected = std::max(w.expected, int(std::to_string(key.tally.expected).size()));
    w.rate = std::max(w.rate, int(OneDecimal(MissPercent(key.tally)).size()));
    w.bound = std::max(w.bound, int(OneDecimal(100 * key.bound).size()));
  }
  for (auto [width, usual] : {std::pair{&w.gap, 2}, {&w.rate, 5}, {&w.misses, 4}, {&w.expected, 5}, {&w.key, 5}})
    while (*width < usual && LineWidth(w) < HalfWidth) ++*width;
  return w;
}

std::string WeakKeyLine(size_t rank, const RankedKey& key, const WeakKeyWidths& w) {
  return PadLeft(std::to_string(rank), 2) + ". " + PadRight(KeyName(key.key), w.key) + " " +
         PadLeft(std::to_string(key.tally.misses), w.misses) + " of " +
         PadRight(std::to_string(key.tally.expected), w.expected) + " " + PadLeft(OneDecimal(MissPercent(key.tally)), w.rate) +
         "%" + std::string(size_t(w.gap), ' ') + "\xe2\x89\xa5" + OneDecimal(100 * key.bound) + "%";
}

// Two halves of six, each in its half of the page; counts too long even
// for that (a million of one key) push the right half along, never over
// the left.
void DrawWeakest() {
  PutText(2, 17, HeadColour, "Weakest keys");
  PutText(15, 17, DimColour, "by the lower bound of the 95% Wilson interval of the miss rate");
  const std::vector<RankedKey>& weak = ViewerPlayer.weakKeys;
  size_t listed = std::min(weak.size(), KeysRanked);
  if (weak.empty()) PutText(3, 18, PlainColour, "no key missed among those typed 20 times or more");
  WeakKeyWidths widths = WidthsOf(weak, listed);
  int rightColumn = 2 + std::max(HalfWidth, LineWidth(widths)) + 1;
  for (size_t i = 0; i < listed; ++i)
    PutText(i < 6 ? 2 : rightColumn, 18 + int(i % 6), PlainColour, WeakKeyLine(i + 1, weak[i], widths));
}

}  // namespace

void DrawKeysPage() {
  if (!PlayerChosen()) {
    PutText(3, 3, PlainColour, "No games to show.");
    return;
  }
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
