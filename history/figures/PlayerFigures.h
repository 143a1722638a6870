#pragma once
// Every figure of one player that a view or a mode of the game shows,
// computed once from the player's games, which it holds: the scores and
// the trend, the personal bests, the keys and the one ranking of the
// weakest, the words missed and the one ranking of them, and the average
// minute.  One value: the games its figures point at go with it.
//
// The scores, the trend, the bests and the average minute are of the games
// that count for the scores (CountsForScores: not the practice minutes);
// the keys and the words of every game, practice too, since it is typing.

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
  std::vector<size_t> scored;        // the places in `games` of those that count for the scores, in order
  ScoreFigures scores;
  Trend trend;
  PersonalBests bests;               // places in `games`; NoGame while none counts for the scores
  KeyTallies keys{};
  std::vector<RankedKey> weakKeys;   // every key ranked, the weakest first
  TypedTallies typedInstead{};       // for each key, the key most often typed in its place
  size_t firstPractice = NoGame;     // the place in `games` of the first practice minute
  KeyTallies keysBeforePractice{};   // the keys of the games before it, and of those from it on
  KeyTallies keysSincePractice{};
  std::vector<MissedWord> words;     // every word missed, in the one ranking of the words
  long wordMisses = 0;               // misses in a word, of all the games
  MinuteCurve minute;
  std::vector<double> meanLaps;      // the laps of the average minute
};

// The figures of a player's games (read whole, in any order; they are put
// in the order they started); no games give no figures, the name alone.
PlayerFigures PlayerFiguresOf(const String8& name, std::vector<GameEntry> games);
// The first and the last date of the games, "YYYY-MM-DD".
std::string_view FirstDate(const PlayerFigures& figures);
std::string_view LastDate(const PlayerFigures& figures);
