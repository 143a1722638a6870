#include "history/figures/Boards.h"

#include <algorithm>
#include <cstring>

#include "history/Calendar.h"
#include "history/PlayerNames.h"
#include "history/figures/Scores.h"
#include "records/Ranking.h"

namespace {

bool Later(const ScoreAt& a, const ScoreAt& b) {
  return a.startInstant != b.startInstant ? a.startInstant > b.startInstant : a.sequence > b.sequence;
}

void Count(WindowTally& tally, const ScoreAt& score, const GameEntry& game) {
  tally.best = tally.games == 0 ? score.score : std::max(tally.best, int(score.score));
  ++tally.games;
  tally.hits += uint32_t(game.hits);
  tally.misses += uint32_t(game.misses);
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

// The recent average the member record would hold after these games.
Real48 RecentAverage(const WindowTally& tally) {
  RecentScores recent;
  recent.games = int16_t(tally.games);
  recent.hits = tally.hits;
  recent.misses = tally.misses;
  int n = std::min(tally.games, 3);
  for (int i = 0; i < 3; ++i) recent.lastScores[2 - i] = i < n ? tally.latest[i].score : 0;
  return RecentAverageOf(recent);
}

// The lines of one window, in the order the players were first met, and
// each line's player.
Board LinesOf(const BoardTallies& tallies, int window, std::vector<size_t>& playerOfLine) {
  Board board;
  playerOfLine.clear();
  for (size_t p = 0; p < tallies.names.size(); ++p) {
    const WindowTally& tally = tallies.players[p][size_t(window)];
    if (tally.games == 0) continue;
    board.push_back(BoardLine{tallies.names[p], tally.best, tally.games, LastThree(tally), RecentAverage(tally)});
    playerOfLine.push_back(p);
  }
  return board;
}

// A day's or a week's board: the best score first.
Board ByBest(const BoardTallies& tallies, int window) {
  std::vector<size_t> players;
  Board board = LinesOf(tallies, window, players);
  std::sort(board.begin(), board.end(), [](const BoardLine& a, const BoardLine& b) {
    if (a.best != b.best) return a.best > b.best;
    if (a.lastThree != b.lastThree) return a.lastThree > b.lastThree;
    return a.name.View() < b.name.View();
  });
  for (size_t i = 0; i < board.size(); ++i) board[i].place = int(i) + 1;
  return board;
}

// Each player's record in the member file, or -1.
std::vector<int> RecordsOf(const BoardTallies& tallies, const std::vector<MemberRecord>& members) {
  std::unordered_map<uint64_t, int> memberAt;
  for (size_t i = 0; i < members.size(); ++i) memberAt.try_emplace(NameKey(members[i].name), int(i));
  std::vector<int> records(tallies.names.size(), -1);
  for (size_t p = 0; p < records.size(); ++p) {
    auto member = memberAt.find(NameKey(tallies.names[p]));
    if (member != memberAt.end()) records[p] = member->second;
  }
  return records;
}

// Where each player stands before the ranking sorts: the members in the
// member file's order, then the others by their first games.
std::vector<uint64_t> FileOrderOf(const BoardTallies& tallies, const std::vector<int>& records, size_t members) {
  std::vector<size_t> others(tallies.names.size());
  for (size_t p = 0; p < others.size(); ++p) others[p] = p;
  std::sort(others.begin(), others.end(),
            [&](size_t a, size_t b) { return Later(tallies.firstGames[b], tallies.firstGames[a]); });
  std::vector<uint64_t> rank(tallies.names.size());
  for (size_t i = 0; i < others.size(); ++i) {
    int record = records[others[i]];
    rank[others[i]] = record >= 0 ? uint64_t(record) : members + i;
  }
  return rank;
}

// The recent average a player is ranked by: a member's as his record holds
// it, which keydash.rnk ranks (it counts the games played before the history
// began), while the window holds his record's games: now, or at the end of
// yesterday when he has played none since; else the history's.
Real48 RankedAverage(const BoardTallies& tallies, size_t player, int window, const BoardLine& line,
                     const std::vector<int>& records, const std::vector<MemberRecord>& members) {
  const std::array<WindowTally, BoardWindows>& tally = tallies.players[player];
  bool recordHolds = window == AllNow || tally[AllNow].games == tally[AllBefore].games;
  if (records[player] < 0 || !recordHolds) return line.recentAverage;
  return members[size_t(records[player])].recentAverage;
}

// The all-time board: the ranking's own order of the players taken in the
// member file's order, with its shared positions.
Board ByRanking(const BoardTallies& tallies, int window, const std::vector<uint64_t>& fileOrder,
                const std::vector<int>& records, const std::vector<MemberRecord>& members) {
  std::vector<size_t> players;
  Board lines = LinesOf(tallies, window, players);
  for (size_t line = 0; line < lines.size(); ++line)
    lines[line].recentAverage = RankedAverage(tallies, players[line], window, lines[line], records, members);
  std::vector<size_t> filed(lines.size());
  for (size_t i = 0; i < filed.size(); ++i) filed[i] = i;
  std::sort(filed.begin(), filed.end(), [&](size_t a, size_t b) { return fileOrder[players[a]] < fileOrder[players[b]]; });
  std::vector<Real48> averages;
  for (size_t line : filed) averages.push_back(lines[line].recentAverage);
  Board board;
  int16_t position = 1;
  for (int at : RankingOrder(averages)) {
    board.push_back(lines[filed[size_t(at)]]);
    int line = int(board.size());
    if (line > 1) position = RankingPositionAfter(line, board.back().recentAverage, board[board.size() - 2].recentAverage, position);
    board.back().place = position;
  }
  return board;
}

// Each line's change against the board as it stood before, found by name.
void MarkChanges(Board& now, const Board& before) {
  std::unordered_map<uint64_t, int> placeBefore;
  for (const BoardLine& line : before) placeBefore.emplace(NameKey(line.name), line.place);
  for (BoardLine& line : now) {
    auto found = placeBefore.find(NameKey(line.name));
    line.isNew = found == placeBefore.end();
    line.change = line.isNew ? 0 : found->second - line.place;
  }
}

// Whether a game counts on the challenge's board, besides the others
// (those count every game that counts for the scores: CountsForScores).
bool IsChallenge(const GameEntry& game) { return game.mode == PlayMode::Daily; }

// The day number of a game's date; most games share the day of the one
// before.
int DayOf(BoardTallies& tallies, const GameEntry& game) {
  std::string_view date = StartDate(game);
  if (date.size() != sizeof tallies.lastDate || std::memcmp(date.data(), tallies.lastDate, sizeof tallies.lastDate) != 0) {
    std::memcpy(tallies.lastDate, date.data(), std::min(date.size(), sizeof tallies.lastDate));
    tallies.lastDay = DayNumber(date);
  }
  return tallies.lastDay;
}

}  // namespace

void StartBoards(BoardTallies& tallies, int today) {
  tallies = BoardTallies();
  tallies.today = today;
  tallies.weekStart = today - Weekday(today);
  tallies.weekBeforeStart = (today - 1) - Weekday(today - 1);
}

void AddBoardGame(BoardTallies& tallies, const GameEntry& game) {
  if (!CountsForScores(game)) {
    ++tallies.offBoards;
    return;
  }
  ScoreAt score{game.startInstant, game.sequence, game.score};
  auto [at, added] = tallies.playerOf.try_emplace(NameKey(game.name), tallies.names.size());
  if (added) {
    tallies.names.push_back(game.name);
    tallies.players.emplace_back();
    tallies.firstGames.push_back(score);
  } else if (Later(tallies.firstGames[at->second], score)) {
    tallies.firstGames[at->second] = score;
  }
  std::array<WindowTally, BoardWindows>& player = tallies.players[at->second];
  int day = DayOf(tallies, game), today = tallies.today;
  bool challenge = IsChallenge(game);
  Count(player[AllNow], score, game);
  if (day < today) Count(player[AllBefore], score, game);
  if (day == today) Count(player[DayNow], score, game);
  if (day == today - 1) Count(player[DayBefore], score, game);
  if (day >= tallies.weekStart && day <= today) Count(player[WeekNow], score, game);
  if (day >= tallies.weekBeforeStart && day < today) Count(player[WeekBefore], score, game);
  if (challenge && day == today) Count(player[ChallengeNow], score, game);
  if (challenge && day == today - 1) Count(player[ChallengeBefore], score, game);
  AddRaceGame(tallies.races, game);
  ++tallies.games;
}

ClubBoards ClubBoardsOf(const BoardTallies& tallies, const std::vector<MemberRecord>& members) {
  ClubBoards boards;
  boards.today = tallies.today;
  boards.weekStart = tallies.weekStart;
  boards.games = tallies.games;
  boards.offBoards = tallies.offBoards;
  boards.day = ByBest(tallies, DayNow);
  boards.week = ByBest(tallies, WeekNow);
  boards.challenge = ByBest(tallies, ChallengeNow);
  std::vector<int> records = RecordsOf(tallies, members);
  std::vector<uint64_t> fileOrder = FileOrderOf(tallies, records, members.size());
  boards.allTime = ByRanking(tallies, AllNow, fileOrder, records, members);
  MarkChanges(boards.day, ByBest(tallies, DayBefore));
  MarkChanges(boards.week, ByBest(tallies, WeekBefore));
  MarkChanges(boards.challenge, ByBest(tallies, ChallengeBefore));
  MarkChanges(boards.allTime, ByRanking(tallies, AllBefore, fileOrder, records, members));
  boards.races = RacesOf(tallies.races);
  return boards;
}
