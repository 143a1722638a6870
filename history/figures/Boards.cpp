#include "stats/Board.h"

#include <algorithm>
#include <array>
#include <map>

#include "stats/DateAxis.h"

namespace {

// One player's games within one window.
struct Tally {
  int best = 0;
  int games = 0;
  int lastScores[3] = {0, 0, 0};  // a ring of the last three
};

void Count(Tally& tally, int score) {
  tally.best = tally.games == 0 ? score : std::max(tally.best, score);
  tally.lastScores[tally.games % 3] = score;
  ++tally.games;
}

double LastThree(const Tally& tally) {
  int n = std::min(tally.games, 3);
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += tally.lastScores[i];
  return n == 0 ? 0 : sum / n;
}

// The windows: now and the day before, for the day, the week and all time.
enum { DayNow, DayBefore, WeekNow, WeekBefore, AllNow, AllBefore, Windows };

Board Ranked(const std::vector<String8>& names, const std::vector<std::array<Tally, Windows>>& tallies, int window) {
  Board board;
  for (size_t p = 0; p < names.size(); ++p) {
    const Tally& tally = tallies[p][size_t(window)];
    if (tally.games == 0) continue;
    board.push_back(BoardLine{names[p], tally.best, tally.games, LastThree(tally)});
  }
  std::stable_sort(board.begin(), board.end(), [](const BoardLine& a, const BoardLine& b) {
    if (a.best != b.best) return a.best > b.best;
    if (a.lastThree != b.lastThree) return a.lastThree > b.lastThree;
    return a.name.View() < b.name.View();
  });
  for (size_t i = 0; i < board.size(); ++i) board[i].place = int(i) + 1;
  return board;
}

// Each line's change against the board of the day before.
void MarkChanges(Board& now, const Board& before) {
  for (BoardLine& line : now) {
    auto found = std::find_if(before.begin(), before.end(), [&](const BoardLine& b) { return b.name == line.name; });
    line.isNew = found == before.end();
    line.change = line.isNew ? 0 : found->place - line.place;
  }
}

}  // namespace

ClubBoards ClubBoardsOf(const History& history, int today) {
  ClubBoards boards;
  boards.today = today;
  boards.weekStart = today - Weekday(today);
  std::map<std::string_view, size_t> index;
  std::vector<String8> names;
  std::vector<std::array<Tally, Windows>> tallies;
  std::string_view lastDate;
  int day = 0;
  for (const GameEntry& game : history.games) {
    auto [at, added] = index.emplace(game.name.View(), names.size());
    if (added) {
      names.push_back(game.name);
      tallies.emplace_back();
    }
    std::array<Tally, Windows>& player = tallies[at->second];
    // The games come in order, so most share the day of the one before.
    if (StartDate(game) != lastDate) {
      lastDate = StartDate(game);
      day = DayNumber(lastDate);
    }
    Count(player[AllNow], game.score);
    if (day < today) Count(player[AllBefore], game.score);
    if (day == today) Count(player[DayNow], game.score);
    if (day == today - 1) Count(player[DayBefore], game.score);
    if (day >= boards.weekStart && day <= today) Count(player[WeekNow], game.score);
    if (day >= boards.weekStart && day < today) Count(player[WeekBefore], game.score);
    ++boards.games;
  }
  boards.day = Ranked(names, tallies, DayNow);
  boards.week = Ranked(names, tallies, WeekNow);
  boards.allTime = Ranked(names, tallies, AllNow);
  MarkChanges(boards.day, Ranked(names, tallies, DayBefore));
  MarkChanges(boards.week, Ranked(names, tallies, WeekBefore));
  MarkChanges(boards.allTime, Ranked(names, tallies, AllBefore));
  return boards;
}
