#pragma once
// Every figure of one player that a view or a mode of the game shows,
// computed once from the player's games, which it holds: the scores and
// the trend, the personal bests, the keys and the one ranking of the
// weakest, the words missed and the one ranking of them, and the average
// minute.  One value: the games its figures point at go with it.

#include <string>
#include <vector>

#include "history/GameEntry.h"
#include "history/figures/Bests.h"
#include "history/figures/Keys.h"
#include "history/figures/Minute.h"
#include "history/figures/Scores.h"
#include "history/figures/Words.h"
#include "platform/ShortString.h"

struct PlayerFigures {
  String8 name;
  std::vector<GameEntry> games;      // oldest first (StartedBefore); the bests are places in it
  ScoreFigures scores;
  Trend trend;
  PersonalBests bests;
  KeyTallies keys{};
  std::vector<RankedKey> weakKeys;   // every key ranked, the weakest first
  std::vector<MissedWord> words;     // every word missed, the most missed first
  long wordMisses = 0;               // misses in a word, of all the games
  MinuteCurve minute;
  double meanMisses = 0;             // misses a game, for the average minute's laps
};

// The figures of a player's games (read whole, in any order; they are put
// in the order they started); no games give no figures, the name alone.
PlayerFigures PlayerFiguresOf(const String8& name, std::vector<GameEntry> games);
// The first and the last date of the games, "YYYY-MM-DD".
std::string_view FirstDate(const PlayerFigures& figures);
std::string_view LastDate(const PlayerFigures& figures);
