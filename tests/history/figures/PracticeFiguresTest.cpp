// Practice minutes among a player's figures: they count for the keys and
// the words, never for the scores, the trend, the bests or the boards;
// a player who has only practised has his keys and no scores yet, and no
// best names a game.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/Calendar.h"
#include "history/figures/Boards.h"
#include "history/figures/PlayerFigures.h"
#include "history/figures/Players.h"
#include "records/PlayerName.h"
#include "tests/support/PlayedGames.h"

namespace {

GameEntry At(int minute, int hits, PlayMode mode) {
  char started[40];
  std::snprintf(started, sizeof started, "2026-12-01T10:%02d:00+09:00", minute);
  return PlayedGame(started, "TARO", {{'a', hits}}, {{'a', "asa"}}, mode);
}

TEST(PracticeFigures, CountForTheKeysNotForTheScoresBestsOrBoards) {
  std::vector<GameEntry> games;
  for (int minute = 0; minute < 12; ++minute) games.push_back(At(minute, 100 + minute, PlayMode::Ordinary));
  games.push_back(At(20, 400, PlayMode::Practice));
  games.push_back(At(21, 90, PlayMode::Daily));
  games.push_back(At(22, 10, PlayMode::Practice));
  PlayerFigures taro = PlayerFiguresOf(PlayerNameOf("TARO"), games);
  EXPECT_EQ(taro.keys['a'].expected, 12 * 100 + 66 + 12 + 401 + 91 + 11);  // hits and the miss of each
  EXPECT_EQ(taro.wordMisses, 15);
  EXPECT_EQ(taro.scores.games, 13);
  EXPECT_EQ(taro.scores.best, 110);
  EXPECT_EQ(taro.scores.last, 89);
  EXPECT_EQ(taro.trend.latest, 10u);
  EXPECT_EQ(taro.trend.before, 3u);
  EXPECT_EQ(taro.games[taro.bests.bestScore].score, 110);
  EXPECT_EQ(taro.games[taro.bests.mostHits].hits, 111);
  EXPECT_EQ(taro.bests.mostGamesInADay, 13);

  BoardTallies tallies;
  StartBoards(tallies, DayNumber("2026-12-01"));
  PlayersTally players;
  for (const GameEntry& game : games) {
    AddBoardGame(tallies, game);
    AddPlayerGame(players, game);
  }
  ClubBoards boards = ClubBoardsOf(tallies, {});
  EXPECT_EQ(boards.games, 13);
  ASSERT_EQ(boards.day.size(), 1u);
  EXPECT_EQ(boards.day[0].best, 110);
  EXPECT_EQ(boards.day[0].games, 13);
  std::vector<PlayerLine> lines = RankedPlayers(players);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].best, 110);
}

TEST(PracticeFigures, APlayerWhoHasOnlyPractisedHasHisKeysAndNoScoresYet) {
  PlayerFigures taro = PlayerFiguresOf(PlayerNameOf("TARO"), {At(0, 50, PlayMode::Practice), At(1, 80, PlayMode::Practice)});
  EXPECT_EQ(taro.keys['a'].expected, 51 + 81);
  EXPECT_EQ(taro.firstPractice, 0u);
  EXPECT_TRUE(taro.scored.empty());
  EXPECT_EQ(taro.scores.games, 0);
  EXPECT_EQ(taro.bests.bestScore, NoGame);
  EXPECT_EQ(taro.bests.mostHits, NoGame);
  EXPECT_EQ(taro.bests.lowestMissRate, NoGame);
}

}  // namespace
