#pragma once
// The club's boards: today's, this week's (Monday to Sunday) and the
// all-time board of every player of the history, each with every player's
// change of place since the day before (the same board as it stood at the
// end of yesterday: yesterday's board for today's).  Counted as the games
// are read, in any order, in one small record a player.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "history/GameEntry.h"
#include "platform/ShortString.h"

struct BoardLine {
  String8 name;
  int best = 0;
  int games = 0;
  double lastThree = 0;  // mean of the last three scores (of all while fewer)
  int place = 0;         // 1 for the top
  bool isNew = false;    // not on the board of the day before
  int change = 0;        // places gained since the day before (negative: lost)
};
// Ordered by best score, then the mean of the last three, then the name.
using Board = std::vector<BoardLine>;

struct ClubBoards {
  int today = 0;      // day number (history/Calendar.h)
  int weekStart = 0;  // the Monday of today's week
  Board day, week, allTime;
  long games = 0;
};

// A score and when it was made, to keep the latest ones of a player.
struct ScoreAt {
  int64_t startInstant = 0;
  uint64_t sequence = 0;
  int16_t score = 0;
};

// One player's games within one window of time: the best, the count and
// the latest three scores.
struct WindowTally {
  int best = 0;
  int games = 0;
  ScoreAt latest[3];  // the latest first
};

// The windows: now and the day before, for the day, the week and all time.
enum BoardWindow { DayNow, DayBefore, WeekNow, WeekBefore, AllNow, AllBefore, BoardWindows };

struct BoardTallies {
  int today = 0;
  int weekStart = 0;
  std::vector<String8> names;                                // every player, in the order first met
  std::vector<std::array<WindowTally, BoardWindows>> players;  // the same order
  std::unordered_map<uint64_t, size_t> playerOf;          // the place of a name in `names`
  long games = 0;
  char lastDate[10] = {};  // the date of the game before, and its day number
  int lastDay = 0;
};
// The tallies of the boards of the day `today` (a day number).
void StartBoards(BoardTallies& tallies, int today);
// A game counted, whatever the order of the games; one dated after today
// counts only on the all-time board, a game not ranked (IsRankedMode) on none.
void AddBoardGame(BoardTallies& tallies, const GameEntry& game);
ClubBoards ClubBoardsOf(const BoardTallies& tallies);
