#pragma once
// The club's boards: today's, this week's (Monday to Sunday), today's
// challenge (the games of `keydash -d`) and the all-time board of every
// player of the history, each with every player's change of place since
// yesterday: against the same board as it stood at the end of yesterday
// (for today's boards, yesterday's; for this week's on a Monday, last
// week's).  Practice games count on none, nor do the games of a mode this
// version does not know (a later version's).  Counted as the games are read,
// in any order, in one small record a player.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "history/GameEntry.h"
#include "history/figures/Races.h"
#include "platform/ShortString.h"
#include "records/MemberRecord.h"
#include "records/Real48.h"

struct BoardLine {
  String8 name;
  int best = 0;
  int games = 0;
  double lastThree = 0;  // mean of the last three scores (of all while fewer)
  Real48 recentAverage;  // the ranking's (records/Statistics.h); on all time a member's record's
  int place = 0;         // 1 for the top
  bool isNew = false;    // not on the board as it stood at the end of yesterday
  int change = 0;        // places gained since then (negative: lost)
};
// Today's, this week's and the challenge's board: by best score, then the
// mean of the last three, then the name, places 1, 2, 3 ...  The all-time
// board: in the ranking's order (records/Ranking.h, RankingOrder), by the
// recent average (a member's as his record holds it, which counts the games
// before the history began; at the end of yesterday too when he has played
// none since), equal averages in the order of the member file (the
// players without a record after them, in the order of their first
// games), sharing their place as keydash.rnk shows them.
using Board = std::vector<BoardLine>;

struct ClubBoards {
  int today = 0;      // day number (history/Calendar.h)
  int weekStart = 0;  // the Monday of today's week
  Board day, week, challenge, allTime;
  std::vector<RaceOutcome> races;  // the newest first
  long games = 0;     // the games on the boards
  long offBoards = 0; // the games on none: practice minutes, the modes of a later version
};

// A score and when it was made, to keep the latest ones of a player.
struct ScoreAt {
  int64_t startInstant = 0;
  uint64_t sequence = 0;
  int16_t score = 0;
};

// One player's games within one window of time: the best, the count, the
// totals and the latest three scores.
struct WindowTally {
  int best = 0;
  int games = 0;
  uint32_t hits = 0, misses = 0;  // as the member record adds them (32 bits)
  ScoreAt latest[3];              // the latest first
};

// The windows: now and at the end of yesterday, for the day, the week, the
// challenge and all time.
enum BoardWindow {
  DayNow, DayBefore, WeekNow, WeekBefore, ChallengeNow, ChallengeBefore, AllNow, AllBefore, BoardWindows
};

struct BoardTallies {
  int today = 0;
  int weekStart = 0;
  int weekBeforeStart = 0;  // the Monday of yesterday's week
  std::vector<String8> names;                                  // every player, in the order first met
  std::vector<std::array<WindowTally, BoardWindows>> players;  // the same order
  std::vector<ScoreAt> firstGames;                             // the same order: each one's earliest game
  std::unordered_map<uint64_t, size_t> playerOf;               // the place of a name in `names`
  RaceTallies races;
  long games = 0;
  long offBoards = 0;
  char lastDate[10] = {};  // the date of the game before, and its day number
  int lastDay = 0;
};
// The tallies of the boards of the day `today` (a day number).
void StartBoards(BoardTallies& tallies, int today);
// A game counted, whatever the order of the games; one dated after today
// counts only on the all-time board, a practice game on none; a race's
// game counts in its race too.
void AddBoardGame(BoardTallies& tallies, const GameEntry& game);
// The boards and the races, the all-time board's equal averages in the order of
// `members` (the member file's records in its order; may be empty).
ClubBoards ClubBoardsOf(const BoardTallies& tallies, const std::vector<MemberRecord>& members);
