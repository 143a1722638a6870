#pragma once
// The club's boards: today's, this week's (Monday to Sunday) and the
// all-time board of every player of the history, each with every player's
// change of place since the day before (the same board as it stood at the
// end of yesterday: yesterday's board for today's).

#include <string>
#include <vector>

#include "platform/ShortString.h"
#include "stats/HistoryReader.h"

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
  int today = 0;      // day number (stats/DateAxis.h)
  int weekStart = 0;  // the Monday of today's week
  Board day, week, allTime;
  long games = 0;
};
// The boards of `history` on the day `today` (a day number); games dated
// after today count only on the all-time board.
ClubBoards ClubBoardsOf(const History& history, int today);
