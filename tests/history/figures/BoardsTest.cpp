// The club's boards of history/figures/Boards.h and the races of
// history/figures/Races.h: the all-time board in the ranking's order with
// its shared places, equal averages in the member file's order; every
// board's change of place against the board as it stood at the end of
// yesterday (on a Monday, last week's for this week's); today's challenge
// of the daily games alone, practice on no board; the races of one start
// in one history, their places shared by equal scores, the newest first;
// all alike in any order the games come.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "history/Calendar.h"
#include "history/HistoryReader.h"
#include "history/figures/Boards.h"

namespace {

GameEntry Game(const std::string& started, const char* name, int score, PlayMode mode = PlayMode::Ordinary) {
  GameEntry game;
  game.started = started;
  ReadStartInstant(started, game.startInstant);
  game.name = String8(name);
  game.name.Append(std::string(8, ' '));
  game.hits = int16_t(score + 5);
  game.misses = 5;
  game.score = int16_t(score);
  game.seconds = 60;
  game.mode = mode;
  return game;
}

ClubBoards BoardsOf(std::vector<GameEntry> games, const std::vector<MemberRecord>& members = {},
                    const char* today = "2026-12-21") {
  BoardTallies tallies;
  StartBoards(tallies, DayNumber(today));
  for (size_t i = 0; i < games.size(); ++i) {
    games[i].sequence = i;
    AddBoardGame(tallies, games[i]);
  }
  return ClubBoardsOf(tallies, members);
}

// A member's record, its recent average as the game keeps it.
MemberRecord Member(const char* name, double recentAverage = 0) {
  MemberRecord member;
  member.name = String8(name);
  member.name.Append(std::string(8, ' '));
  member.recentAverage = fromDouble(recentAverage);
  return member;
}

std::string Names(const Board& board) {
  std::string names;
  for (const BoardLine& line : board) names += std::to_string(line.place) + ":" + ShownName(line.name) + " ";
  return names;
}

std::string Names(const RaceOutcome& race) {
  std::string names;
  for (const RacePlace& racer : race.racers)
    names += std::to_string(racer.place) + ":" + ShownName(racer.name) + "=" + std::to_string(racer.score) + " ";
  return names;
}

// The mean of the last three (of all while fewer), not the best: KEN's
// best is the highest, his last three the lowest.  Equal averages share
// a place and come in the member file's order, the players it does not
// hold after its members, by their first games.
TEST(Boards, TheAllTimeBoardIsTheRankingsOrder) {
  std::vector<GameEntry> games = {
      Game("2026-12-01T10:00:00+09:00", "ZED", 200),  // ZED's first game is the earliest
      Game("2026-12-02T10:00:00+09:00", "AMI", 200),
      Game("2026-12-03T10:00:00+09:00", "KEN", 400), Game("2026-12-03T11:00:00+09:00", "KEN", 100),
      Game("2026-12-03T12:00:00+09:00", "KEN", 100), Game("2026-12-03T13:00:00+09:00", "KEN", 100),
      Game("2026-12-04T10:00:00+09:00", "BOB", 150), Game("2026-12-04T11:00:00+09:00", "BOB", 250),
      Game("2026-12-05T10:00:00+09:00", "OLD", 200),  // no record in the member file
  };
  Board board = BoardsOf(games, {Member("BOB", 200), Member("AMI", 200), Member("KEN", 100), Member("ZED", 200)}).allTime;
  EXPECT_EQ(Names(board), "1:BOB 1:AMI 1:ZED 1:OLD 5:KEN ");
  EXPECT_EQ(FormatFixed(board[0].recentAverage, 0, 2), "200.00") << "two games: the mean of both";
  EXPECT_EQ(FormatFixed(board[4].recentAverage, 0, 2), "100.00");
  EXPECT_EQ(board[4].best, 400);
  // Without a member file, all in the order of their first games.
  EXPECT_EQ(Names(BoardsOf(games).allTime), "1:ZED 1:AMI 1:BOB 1:OLD 5:KEN ");
}

// A member's average is his record's, as keydash.rnk ranks it, whatever
// games the history lacks (OLD played for years before it began); at the
// end of yesterday too while he has played none since, the history's when
// he has (AMI's game of today is in her record).
TEST(Boards, TheAllTimeBoardRanksAMemberByHisRecord) {
  std::vector<GameEntry> games = {
      Game("2026-12-20T09:00:00+09:00", "OLD", 100), Game("2026-12-20T10:00:00+09:00", "KEN", 200),
      Game("2026-12-20T11:00:00+09:00", "KEN", 200), Game("2026-12-20T12:00:00+09:00", "AMI", 180),
      Game("2026-12-21T09:00:00+09:00", "AMI", 190),
  };
  Board board = BoardsOf(games, {Member("OLD", 250), Member("AMI", 260)}).allTime;
  ASSERT_EQ(Names(board), "1:AMI 2:OLD 3:KEN ");
  EXPECT_EQ(FormatFixed(board[1].recentAverage, 0, 2), "250.00");
  EXPECT_EQ(board[0].change, 2) << "third at the end of yesterday, by her games then";
  EXPECT_EQ(board[1].change, -1) << "first at the end of yesterday, by his record";
  EXPECT_EQ(board[2].change, -1);
}

// HANAKO led all time until today, when TARO's two games beat her
// average; the week began today, a Monday, so this week's board stood at
// the end of yesterday as last week's.
TEST(Boards, EveryBoardsChangeIsSinceTheEndOfYesterday) {
  std::vector<GameEntry> games = {
      Game("2026-12-14T10:00:00+09:00", "HANAKO", 220), Game("2026-12-15T10:00:00+09:00", "TARO", 200),
      Game("2026-12-20T10:00:00+09:00", "HANAKO", 210), Game("2026-12-21T09:00:00+09:00", "JIRO", 150),
      Game("2026-12-21T10:00:00+09:00", "TARO", 230),   Game("2026-12-21T11:00:00+09:00", "HANAKO", 100),
  };
  ClubBoards boards = BoardsOf(games);
  EXPECT_EQ(boards.weekStart, DayNumber("2026-12-21"));
  EXPECT_EQ(boards.games, 6);
  ASSERT_EQ(Names(boards.allTime), "1:TARO 2:HANAKO 3:JIRO ");
  EXPECT_EQ(boards.allTime[0].change, 1);
  EXPECT_EQ(boards.allTime[1].change, -1);
  EXPECT_EQ(boards.allTime[1].games, 3);
  EXPECT_NEAR(boards.allTime[1].lastThree, (220 + 210 + 100) / 3.0, 1e-9);
  EXPECT_TRUE(boards.allTime[2].isNew);
  ASSERT_EQ(Names(boards.week), "1:TARO 2:JIRO 3:HANAKO ");
  EXPECT_EQ(boards.week[0].change, 1) << "second of last week's board";
  EXPECT_TRUE(boards.week[1].isNew);
  EXPECT_EQ(boards.week[2].change, -2) << "first of last week's board";
  ASSERT_EQ(Names(boards.day), "1:TARO 2:JIRO 3:HANAKO ");
  EXPECT_EQ(boards.day[2].change, -2) << "first of yesterday's board";
  EXPECT_TRUE(boards.day[0].isNew);
  // On the Tuesday, this week's board as it stood on Monday evening.
  games.push_back(Game("2026-12-22T10:00:00+09:00", "JIRO", 300));
  ClubBoards tuesday = BoardsOf(games, {}, "2026-12-22");
  ASSERT_EQ(Names(tuesday.week), "1:JIRO 2:TARO 3:HANAKO ");
  EXPECT_EQ(tuesday.week[0].change, 1);
  EXPECT_EQ(tuesday.week[1].change, -1);
  EXPECT_EQ(tuesday.week[2].change, 0);
}

// Today's challenge holds today's daily games alone, the best of each
// player; practice counts on no board, nor among the games, nor does a
// mode this version does not know.
TEST(Boards, TheChallengeHoldsTodaysDailyGamesAndPracticeNoBoard) {
  std::vector<GameEntry> games = {
      Game("2026-12-20T10:00:00+09:00", "TARO", 300, PlayMode::Daily),
      Game("2026-12-20T11:00:00+09:00", "AMI", 250, PlayMode::Daily),
      Game("2026-12-21T09:00:00+09:00", "AMI", 180, PlayMode::Daily),
      Game("2026-12-21T09:30:00+09:00", "AMI", 240, PlayMode::Daily),
      Game("2026-12-21T10:00:00+09:00", "TARO", 200, PlayMode::Daily),
      Game("2026-12-21T11:00:00+09:00", "TARO", 290),
      Game("2026-12-21T12:00:00+09:00", "KEN", 500, PlayMode::Practice),
      Game("2026-12-21T13:00:00+09:00", "TARO", 400, PlayMode::Practice),
      Game("2026-12-21T14:00:00+09:00", "TARO", 450, PlayMode::Other),  // a later version's mode
  };
  ClubBoards boards = BoardsOf(games);
  ASSERT_EQ(Names(boards.challenge), "1:AMI 2:TARO ");
  EXPECT_EQ(boards.challenge[0].best, 240);
  EXPECT_EQ(boards.challenge[0].games, 2);
  EXPECT_EQ(boards.challenge[0].change, 1) << "second on yesterday's challenge";
  EXPECT_EQ(boards.challenge[1].change, -1);
  EXPECT_EQ(Names(boards.day), "1:TARO 2:AMI ") << "the daily games count on the day's board too";
  EXPECT_EQ(boards.day[0].best, 290) << "the practice minute's 400 is not TARO's best, nor the other's 450";
  EXPECT_EQ(boards.allTime.size(), 2u) << "KEN played only practice";
  EXPECT_EQ(boards.games, 6);
  EXPECT_EQ(boards.offBoards, 3);
}

// The race games of one second in one history are one race, whoever
// finished; the same second in another history is another race.
TEST(Boards, RacesAreTheRaceGamesOfOneStartInOneHistory) {
  std::vector<GameEntry> games = {
      Game("2026-12-21T09:00:00+09:00", "TARO", 210, PlayMode::Race),
      Game("2026-12-21T09:00:00+09:00", "AMI", 250, PlayMode::Race),
      Game("2026-12-21T09:00:00+09:00", "KEN", 210, PlayMode::Race),
      Game("2026-12-21T09:00:00+09:00", "BOB", 190),  // the same second, no race of his
      Game("2026-12-21T09:00:00+09:00", "EVE", 300, PlayMode::Race),
      Game("2026-12-21T09:05:00+09:00", "TARO", 220, PlayMode::Race),
      Game("2026-12-20T23:00:00+00:00", "AMI", 100, PlayMode::Race),  // 08:00 the next day, in Tokyo
  };
  games[4].log = 1;  // EVE's race is another folder's
  BoardTallies tallies;
  StartBoards(tallies, DayNumber("2026-12-21"));
  std::mt19937 random(3);
  std::shuffle(games.begin(), games.end(), random);
  for (size_t i = 0; i < games.size(); ++i) AddBoardGame(tallies, games[i]);
  std::vector<RaceOutcome> races = ClubBoardsOf(tallies, {}).races;
  ASSERT_EQ(races.size(), 4u);
  EXPECT_EQ(Names(races[0]), "1:TARO=220 ");
  EXPECT_EQ(races[0].started, "2026-12-21T09:05:00+09:00");
  EXPECT_EQ(Names(races[1]), "1:AMI=250 2:KEN=210 2:TARO=210 ") << "equal scores share a place";
  EXPECT_EQ(races[1].log, 0);
  EXPECT_EQ(Names(races[2]), "1:EVE=300 ");
  EXPECT_EQ(races[2].log, 1);
  EXPECT_EQ(Names(races[3]), "1:AMI=100 ");
  EXPECT_EQ(ClubBoardsOf(tallies, {}).allTime.size(), 5u) << "a race's games count on the boards";
}

// Games of many players over three weeks, of every mode, many starting at
// the same moments: the boards come out as from the games in the order
// they started.
TEST(Boards, TheBoardsAreAlikeInAnyOrderTheGamesCome) {
  std::mt19937 random(11);
  std::vector<GameEntry> games;
  const PlayMode modes[] = {PlayMode::Ordinary, PlayMode::Practice, PlayMode::Daily, PlayMode::Race, PlayMode::Other};
  for (int i = 0; i < 3000; ++i) {
    char started[32], name[9];
    std::snprintf(started, sizeof started, "2026-12-%02dT10:00:%02d+09:00", 1 + int(random() % 21), int(random() % 4));
    std::snprintf(name, sizeof name, "P%03d", int(random() % 40));
    games.push_back(Game(started, name, 100 + int(random() % 200), modes[random() % 5]));
  }
  std::vector<GameEntry> ordered = games;
  for (size_t i = 0; i < games.size(); ++i) ordered[i].sequence = i;
  std::stable_sort(ordered.begin(), ordered.end(), StartedBefore);
  std::vector<GameEntry> shuffled = ordered;
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  BoardTallies inOrder, anyOrder;
  StartBoards(inOrder, DayNumber("2026-12-21"));
  StartBoards(anyOrder, DayNumber("2026-12-21"));
  for (const GameEntry& game : ordered) AddBoardGame(inOrder, game);
  for (const GameEntry& game : shuffled) AddBoardGame(anyOrder, game);
  std::vector<MemberRecord> members = {Member("P007", 150), Member("P003", 250)};
  ClubBoards a = ClubBoardsOf(inOrder, members), b = ClubBoardsOf(anyOrder, members);
  for (auto board : {&ClubBoards::day, &ClubBoards::week, &ClubBoards::challenge, &ClubBoards::allTime}) {
    ASSERT_FALSE((a.*board).empty());
    ASSERT_EQ((a.*board).size(), (b.*board).size());
    for (size_t i = 0; i < (a.*board).size(); ++i) {
      EXPECT_EQ((a.*board)[i].name, (b.*board)[i].name) << i;
      EXPECT_EQ((a.*board)[i].place, (b.*board)[i].place) << i;
      EXPECT_TRUE(Real48Equal((a.*board)[i].recentAverage, (b.*board)[i].recentAverage)) << i;
      EXPECT_EQ((a.*board)[i].change, (b.*board)[i].change) << i;
    }
  }
  ASSERT_EQ(a.races.size(), b.races.size());
  for (size_t i = 0; i < a.races.size(); ++i) EXPECT_EQ(Names(a.races[i]), Names(b.races[i])) << i;
}

}  // namespace
