#include "history/figures/Boards.h"

#include <algorithm>

#include "history/PlayerNames.h"
#include <cstring>

#include "history/Calendar.h"

namespace {

bool Later(const ScoreAt& a, const ScoreAt& b) {
  return a.startInstant != b.startInstant ? a.startInstant > b.startInstant : a.sequence > b.sequence;
}

void Count(WindowTally& tally, const ScoreAt& score) {
  tally.best = tally.games == 0 ? score.score : std::max(tally.best, int(score.score));
  ++tally.games;
  // Into the latest three, kept latest first.
  int kept = std::min(tally.games, 3);
  int at = kept - 1;
  if (kept == 3 && !Later(score, tally.latest[2]) && tally.games > 3) return;
  while (at > 0 && Later(score, tally.latest[at - 1])) {
    tally.latest[at] = tally.latest[at - 1];
    --at;
  }
  tally.latest[at] = score;
}

double LastThree(const WindowTally& tally) {
  int n = std::min(tally.games, 3);
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += tally.latest[i].score;
  return n == 0 ? 0 : sum / n;
}

Board Ranked(const BoardTallies& tallies, int window) {
  Board board;
  for (size_t p = 0; p < tallies.names.size(); ++p) {
    const WindowTally& tally = tallies.players[p][size_t(window)];
    if (tally.games == 0) continue;
    board.push_back(BoardLine{tallies.names[p], tally.best, tally.games, LastThree(tally)});
  }
  std::sort(board.begin(), board.end(), [](const BoardLine& a, const BoardLine& b) {
    if (a.best != b.best) return a.best > b.best;
    if (a.lastThree != b.lastThree) return a.lastThree > b.lastThree;
    return a.name.View() < b.name.View();
  });
  for (size_t i = 0; i < board.size(); ++i) board[i].place = int(i) + 1;
  return board;
}

// Each line's change against the board of the day before, found by name.
void MarkChanges(Board& now, const Board& before) {
  std::unordered_map<std::string, int> placeBefore;
  for (const BoardLine& line : before) placeBefore.emplace(line.name.Str(), line.place);
  for (BoardLine& line : now) {
    auto found = placeBefore.find(line.name.Str());
    line.isNew = found == placeBefore.end();
    line.change = line.isNew ? 0 : found->second - line.place;
  }
}

}  // namespace

void StartBoards(BoardTallies& tallies, int today) {
  tallies = BoardTallies();
  tallies.today = today;
  tallies.weekStart = today - Weekday(today);
}

void AddBoardGame(BoardTallies& tallies, const GameEntry& game) {
  if (!IsRankedMode(game.mode)) return;
  auto [at, added] = tallies.playerOf.try_emplace(NameKey(game.name), tallies.names.size());
  if (added) {
    tallies.names.push_back(game.name);
    tallies.players.emplace_back();
  }
  std::array<WindowTally, BoardWindows>& player = tallies.players[at->second];
  // Most games share the day of the one before.
  std::string_view date = StartDate(game);
  if (date.size() != sizeof tallies.lastDate || std::memcmp(date.data(), tallies.lastDate, sizeof tallies.lastDate) != 0) {
    std::memcpy(tallies.lastDate, date.data(), std::min(date.size(), sizeof tallies.lastDate));
    tallies.lastDay = DayNumber(date);
  }
  int day = tallies.lastDay, today = tallies.today;
  ScoreAt score{game.startInstant, game.sequence, game.score};
  Count(player[AllNow], score);
  if (day < today) Count(player[AllBefore], score);
  if (day == today) Count(player[DayNow], score);
  if (day == today - 1) Count(player[DayBefore], score);
  if (day >= tallies.weekStart && day <= today) Count(player[WeekNow], score);
  if (day >= tallies.weekStart && day < today) Count(player[WeekBefore], score);
  ++tallies.games;
}

ClubBoards ClubBoardsOf(const BoardTallies& tallies) {
  ClubBoards boards;
  boards.today = tallies.today;
  boards.weekStart = tallies.weekStart;
  boards.games = tallies.games;
  boards.day = Ranked(tallies, DayNow);
  boards.week = Ranked(tallies, WeekNow);
  boards.allTime = Ranked(tallies, AllNow);
  MarkChanges(boards.day, Ranked(tallies, DayBefore));
  MarkChanges(boards.week, Ranked(tallies, WeekBefore));
  MarkChanges(boards.allTime, Ranked(tallies, AllBefore));
  return boards;
}
