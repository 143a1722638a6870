#pragma once
// Every player of a history in one line each: the games, the best, the
// last score, the recent average as the ranking has it and the latest
// scores.  Counted as the games are read, in any order, in one small
// record a player.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "history/GameEntry.h"
#include "history/figures/Boards.h"
#include "history/figures/Scores.h"
#include "platform/ShortString.h"

// The latest scores a line shows at most.
constexpr size_t PlayerLineScores = 40;

struct PlayerLine {
  String8 name;
  long games = 0;
  int best = 0;
  RecentScores totals;          // the counts and totals as the record has them
  std::vector<ScoreAt> latest;  // the latest scores, the oldest first: PlayerLineScores once ranked
  Real48 recentAverage;         // once the lines are ranked
};

// When a game started, and its place among the games read.
struct GameMoment {
  int64_t startInstant = 0;
  uint64_t sequence = 0;
  StartedText started;
};
// The date of a moment, "YYYY-MM-DD".
inline std::string_view StartDate(const GameMoment& moment) { return moment.started.View().substr(0, 10); }

struct PlayersTally {
  std::vector<PlayerLine> players;                    // in the order first met
  std::unordered_map<uint64_t, size_t> playerOf;   // the place of a name in `players`
  long games = 0;
  GameMoment first, last;  // when the earliest and the latest game started, once there is one
};
// Adds a game that counts for the scores (CountsForScores); others count for none.
void AddPlayerGame(PlayersTally& tally, const GameEntry& game);

// The lines, the highest recent average first (as the ranking orders the
// players), then by name.
std::vector<PlayerLine> RankedPlayers(const PlayersTally& tally);
