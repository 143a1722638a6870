#pragma once
// The plan of a practice minute, `keydash -p`: its words drawn from the
// game's word table (records/WordTable.h) as every word of the game, but
// weighted by the player's own history (his PlayerFigures).  The focus key
// is the weakest of the one ranking of the keys (history/figures/Keys.h)
// that a word of the table holds, and of the words drawn
//   60% hold the focus key, the more often the key comes in the word and
//       the shorter the word, the likelier (weight: count^3 / (length + 1)),
//   15% hold one of the two next-weakest keys (alike, half each),
//   10% are the words he missed most (the first twelve of the one ranking
//       of words that the table holds, weighted by their misses),
//   15% are ordinary words, drawn uniformly,
// a share without words (no next key, no missed word in the table) going
// to the ordinary words.  A history of fewer than PracticeLeastKeys keys
// gives no focus, and an ordinary minute's words.  The game draws by the
// plan (game/PracticeWords.h); keydash-stats' drill line names the words
// it draws most.

#include <cstdint>
#include <vector>

#include "history/figures/Keys.h"
#include "history/figures/PlayerFigures.h"

constexpr long PracticeLeastKeys = 200;  // keys of the history a focus needs
constexpr int PracticeNextKeys = 2;
constexpr int PracticeMissedWords = 12;
constexpr int FocusWordPercent = 60;
constexpr int NextKeyWordPercent = 15;
constexpr int MissedWordPercent = 10;

// Entries of the word table, each with the weight it is drawn with.
struct WeightedWords {
  std::vector<int> entries;
  std::vector<double> weights;
  std::vector<double> reach;  // the weights up to and with each entry's, for the draw
  double total = 0;
};

// The kinds of words a plan draws.
enum PracticeShare { FocusShare, NextShare, MissedShare, OrdinaryShare, PracticeShares };

struct PracticePlan {
  long historyKeys = 0;            // the keys of the history (every key expected)
  uint8_t focus = 0;               // the focus key; 0 for none (a short history, or no weak key a word holds)
  KeyTally focusTally;             // its tally in the history
  std::vector<uint8_t> nextKeys;   // the next-weakest keys a word holds, the weakest first
  WeightedWords focusWords;
  std::vector<WeightedWords> nextWords;  // for each next key
  WeightedWords missedWords;
  double shares[PracticeShares] = {};  // the chance of each kind (PracticeShare), summing to 1
};

// The plan of a player's practice minute.
PracticePlan PracticePlanOf(const PlayerFigures& figures);
// Whether a word of the table holds `key`.
bool TableHolds(uint8_t key);
// The chance that one word drawn by the plan is entry `entry` of the table.
double PracticeWordChance(const PracticePlan& plan, int entry);
// The entries of the table the plan draws most, the likeliest first (then
// in the table's order), those it draws no likelier than an ordinary
// minute left out.
std::vector<int> MostDrawnPracticeWords(const PracticePlan& plan);
