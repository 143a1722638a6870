// The figures of history/figures/: the recent average as the ranking has
// it, the trend, the Wilson lower bound and the one ranking of the keys it
// makes, the personal bests with their days, the lap times and the
// average minute, the one tally of the words, the club's boards with the
// change of place since the day before, and every player's line; the
// running values alike whatever the order the games come in.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "history/Calendar.h"
#include "history/HistoryReader.h"
#include "history/figures/Boards.h"
#include "history/figures/PlayerFigures.h"
#include "history/figures/Players.h"
#include "records/MemberRecord.h"
#include "records/Statistics.h"

namespace {

GameEntry Game(const std::string& started, const char* name, int hits, int misses, int seconds = 60) {
  GameEntry game;
  game.started = started;
  ReadStartInstant(started, game.startInstant);
  game.name = String8(name);
  game.name.Append(std::string(8, ' '));
  game.hits = int16_t(hits);
  game.misses = int16_t(misses);
  game.score = int16_t(hits - misses);
  game.missRateTenths = int16_t(hits + misses == 0 ? 0 : (1000 * misses + (hits + misses) / 2) / (hits + misses));
  game.seconds = int16_t(seconds);
  return game;
}

// Games of these scores, a minute apart (hits = score + 5, 5 misses, a whole minute).
std::vector<GameEntry> GamesOf(const std::vector<int>& scores) {
  std::vector<GameEntry> games;
  for (size_t i = 0; i < scores.size(); ++i) {
    char started[32];
    std::snprintf(started, sizeof started, "2026-12-01T10:%02zu:00+09:00", i % 60);
    games.push_back(Game(started, "TARO", scores[i] + 5, 5));
    games.back().startInstant += int64_t(i / 60) * 3600;
    games.back().sequence = i;
  }
  return games;
}

// The recent average as the member file's record comes to it, game after game.
Real48 ReplayedRecentAverage(const std::vector<GameEntry>& games) {
  MemberRecord record;
  for (const GameEntry& game : games) {
    record.games = int16_t(record.games + 1);
    record.totalHits = int32_t(uint32_t(record.totalHits) + uint32_t(game.hits));
    record.totalMisses = int32_t(uint32_t(record.totalMisses) + uint32_t(game.misses));
    UpdateRecentAverage(game.score, record);
  }
  return record.recentAverage;
}

TEST(Figures, TheRecentAverageIsTheRankingsMeanOfTheLastThree) {
  std::vector<GameEntry> two = GamesOf({120, 90});
  EXPECT_EQ(FormatFixed(ScoreFiguresOf(two).recentAverage, 0, 2), "105.00") << "all while fewer than 3";
  std::vector<GameEntry> games = GamesOf({300, 120, 90, 61});
  ScoreFigures figures = ScoreFiguresOf(games);
  EXPECT_EQ(FormatFixed(figures.recentAverage, 0, 2), "90.33");
  EXPECT_EQ(figures.best, 300);
  EXPECT_EQ(figures.last, 61);
  EXPECT_DOUBLE_EQ(figures.averageOfLast10, (300 + 120 + 90 + 61) / 4.0);
  // Past the record's 16-bit count of games, as the record itself goes.
  std::vector<int> many(32770, 100);
  many.back() = 400;
  std::vector<GameEntry> long_ = GamesOf(many);
  EXPECT_TRUE(Real48Equal(ScoreFiguresOf(long_).recentAverage, ReplayedRecentAverage(long_)));
}

TEST(Figures, TheTrendIsTheLast10AgainstUpTo10Before) {
  std::vector<int> scores;
  for (int i = 0; i < 25; ++i) scores.push_back(i < 5 ? 0 : i < 15 ? 100 : 150);
  std::vector<GameEntry> games = GamesOf(scores);
  Trend trend = TrendOf(games);
  EXPECT_EQ(trend.latest, 10u);
  EXPECT_EQ(trend.before, 10u);
  EXPECT_DOUBLE_EQ(trend.latestMean, 150);
  EXPECT_DOUBLE_EQ(trend.beforeMean, 100);
  EXPECT_EQ(TrendOf(std::vector<GameEntry>(games.begin(), games.begin() + 13)).before, 3u);
  EXPECT_EQ(TrendOf(GamesOf({1, 2, 3})).before, 0u);
}

TEST(Figures, TheWilsonBoundWeighsTheCount) {
  EXPECT_EQ(WilsonLowerBound(0, 0), 0);
  EXPECT_EQ(WilsonLowerBound(0, 50), 0);
  EXPECT_NEAR(WilsonLowerBound(1, 7), 0.0257, 0.0001);
  EXPECT_NEAR(WilsonLowerBound(10, 10), 10 / (10 + 1.959964 * 1.959964), 1e-6);
  // 2 of 20 is the higher rate, 8 of 100 the surer weakness.
  EXPECT_GT(WilsonLowerBound(8, 100), WilsonLowerBound(2, 20));
}

TEST(Figures, WeakKeysAreRankedByTheBoundAndRareKeysNotAtAll) {
  KeyTallies tallies{};
  tallies['g'] = KeyTally{7, 1};     // 14%, but expected too rarely
  tallies['n'] = KeyTally{69, 4};    // 5.8%
  tallies['k'] = KeyTally{20, 2};    // 10% of few
  tallies['u'] = KeyTally{100, 8};   // 8% of many
  tallies['a'] = KeyTally{300, 0};   // never missed
  std::vector<RankedKey> ranked = RankedWeakKeys(tallies);
  ASSERT_EQ(ranked.size(), 3u);
  EXPECT_EQ(ranked[0].key, 'u');
  EXPECT_EQ(ranked[1].key, 'k');
  EXPECT_EQ(ranked[2].key, 'n');
  EXPECT_DOUBLE_EQ(MissPercent(tallies['k']), 10.0);
}

TEST(Figures, KeyTalliesCountHitsAndMissesAsExpected) {
  GameEntry game = Game("2026-12-01T10:00:00+09:00", "A", 5, 2);
  game.hitsByKey = {{'a', 3}, {'k', 2}};
  game.missed = {{'k', "kaki"}, {' ', "kaki"}};
  KeyTallies tallies{};
  AddKeys(tallies, game);
  EXPECT_EQ(tallies['k'].expected, 3);
  EXPECT_EQ(tallies['k'].misses, 1);
  EXPECT_EQ(tallies[' '].expected, 1);
  EXPECT_EQ(tallies['a'].misses, 0);
}

TEST(Figures, PersonalBestsKeepTheirGamesAndDays) {
  std::vector<GameEntry> games{
      Game("2026-12-01T10:00:00+09:00", "A", 200, 2),      // 1.0%
      Game("2026-12-02T10:00:00+09:00", "A", 250, 20),     // best score 230, most hits
      Game("2026-12-02T11:00:00+09:00", "A", 100, 0, 30),  // 0% but not a whole minute
      Game("2026-12-02T12:00:00+09:00", "A", 200, 1),      // 0.5%
      Game("2026-12-03T12:00:00+09:00", "A", 0, 0),        // no key: no rate
  };
  PersonalBests bests = PersonalBestsOf(games);
  EXPECT_EQ(bests.bestScore, 1u);
  EXPECT_EQ(bests.mostHits, 1u);
  EXPECT_EQ(bests.lowestMissRate, 3u);
  EXPECT_EQ(bests.mostGamesInADay, 3);
  EXPECT_EQ(bests.mostGamesDate, "2026-12-02");
  EXPECT_EQ(HitsAMinute(games[2]), 200);
  EXPECT_EQ(PersonalBestsOf({games[4]}).lowestMissRate, NoGame);
}

TEST(Figures, LapTimesCountTheMissesOfEachSecond) {
  double steady[60], none[60], four[60];
  for (int s = 0; s < 60; ++s) steady[s] = 5, none[s] = 0, four[s] = 1;
  EXPECT_EQ(LapTimes(steady, none, 60), (std::vector<double>{20, 40, 60}));
  std::vector<double> laps = LapTimes(steady, four, 60);  // 4 points a second
  ASSERT_EQ(laps.size(), 2u);
  EXPECT_DOUBLE_EQ(laps[0], 25);
  EXPECT_DOUBLE_EQ(laps[1], 50);
  EXPECT_TRUE(LapTimes(steady, none, 0).empty());
  EXPECT_EQ(LapTimes(steady, none, 10), (std::vector<double>{}));
}

TEST(Figures, TheAverageMinuteCountsOnlyTheGamesThatPlayedEachSecond) {
  std::vector<GameEntry> games = GamesOf({0, 0});
  games[0].hitsPerSecond.fill(4);
  games[1].seconds = 10;  // ended by Escape after 10 s, a partial 11th second
  games[1].hitsPerSecond.fill(0);
  for (int s = 0; s < 11; ++s) games[1].hitsPerSecond[size_t(s)] = 2;
  MinuteCurve curve = AverageMinute(games);
  EXPECT_EQ(curve.playedSeconds, 60);
  EXPECT_DOUBLE_EQ(curve.hits[9], 3.0);
  EXPECT_DOUBLE_EQ(curve.hits[10], 4.0) << "the partial second is not a whole one";
  EXPECT_EQ(curve.games[10], 1);
  EXPECT_DOUBLE_EQ(curve.hits[59], 4.0);
}

// One tally of the words, each
// with the characters missed in it, the most missed first.
TEST(Figures, MissedWordsNameTheirCharacters) {
  std::vector<GameEntry> games{Game("2026-12-01T10:00:00+09:00", "A", 5, 4), Game("2026-12-02T10:00:00+09:00", "A", 5, 2)};
  games[0].missed = {{'k', "kaki"}, {'k', "kaki"}, {'i', "kaki"}, {'u', "tsukue"}};
  games[1].missed = {{'a', "kaki"}, {'e', "tsukue"}};
  PlayerFigures figures = PlayerFiguresOf(games[0].name, games);
  EXPECT_EQ(figures.wordMisses, 6);
  ASSERT_EQ(figures.words.size(), 2u);
  EXPECT_EQ(figures.words[0].word, "kaki");
  EXPECT_EQ(figures.words[0].misses, 4);
  ASSERT_EQ(figures.words[0].characters.size(), 3u);
  EXPECT_EQ(figures.words[0].characters[0].key, 'k');
  EXPECT_EQ(figures.words[0].characters[0].misses, 2);
  EXPECT_EQ(figures.words[0].characters[1].key, 'a') << "ties by the key";
  games[1].missed.push_back({'u', "tsukue"});
  games[1].missed.push_back({'k', "tsukue"});
  EXPECT_EQ(PlayerFiguresOf(games[0].name, games).words[0].word, "kaki") << "4 and 4: the shorter word, each of its keys missed more";
}

// The order of the words: misses per key of the word at the lower bound of
// their count, so that a word missed once or twice by chance stays below
// one missed again and again, and a long word does not lead for its length.
TEST(Figures, TheWordsAreRankedByTheirMissesPerKeyAtTheLowerBound) {
  struct Case {
    std::vector<std::pair<std::string, int>> misses;  // word, times missed
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {{{"ab", 2}, {"kaki", 9}}, {"kaki", "ab"}},                        // 2 over 3 keys is chance beside 9 over 5
      {{{"kaki", 6}, {"tsukue", 6}}, {"kaki", "tsukue"}},                // as often: the shorter word's keys trip more
      {{{"tsukuetsukue", 30}, {"kaki", 12}}, {"tsukuetsukue", "kaki"}},  // a long word missed far more
      {{{"x", 1}, {"y", 1}}, {"x", "y"}},                                // ties by the word
  };
  for (const Case& c : cases) {
    WordTally tally;
    GameEntry game;
    for (auto& [word, times] : c.misses)
      for (int i = 0; i < times; ++i) game.missed.push_back({uint8_t(word[0]), word});
    AddWords(tally, game);
    std::vector<std::string> order;
    for (const MissedWord& word : RankedWords(tally)) order.push_back(word.word);
    EXPECT_EQ(order, c.order) << c.order.front();
  }
  EXPECT_EQ(CountLowerBound(0), 0);
  EXPECT_NEAR(CountLowerBound(10), 4.795, 0.02);  // the exact bound of 10 counted
  EXPECT_NEAR(CountLowerBound(100), 81.36, 0.05);
}

// A game of this version keeps its laps, the second of each miss and the
// key typed instead: the pages take them as they are, and its length to
// the millisecond; an older line's laps are reckoned, its misses spread.
TEST(Figures, AGameOfThisVersionShowsItsOwnLapsMissesAndLength) {
  GameEntry game = Game("2026-12-01T10:00:00+09:00", "A", 81, 27, 26);
  for (int s = 0; s < 26; ++s) game.hitsPerSecond[size_t(s)] = 3;
  game.hitsPerSecond[26] = 3;  // the begun 27th second
  game.timed = true;
  game.milliseconds = 26400;
  game.laps = {};
  for (int m = 0; m < 27; ++m) game.missed.push_back({'t', "tatemono", int8_t(m < 20 ? 3 : 26), uint8_t(m < 20 ? 'r' : 'y')});
  EXPECT_DOUBLE_EQ(GameLength(game), 26.4);
  EXPECT_NEAR(HitsAMinute(game), 81 * 60 / 26.4, 1e-9) << "not 81 over 26 whole seconds";
  EXPECT_NEAR(ScoreFiguresOf({game, Game("2026-12-01T10:05:00+09:00", "A", 300, 0)}).meanHitsAMinute,
              (81 * 60 / 26.4 + 300) / 2, 1e-9) << "the average speed of games of any length";
  std::array<int, HistorySeconds> misses = MissesBySecond(game);
  EXPECT_EQ(misses[2], 20);
  EXPECT_EQ(misses[25], 7);
  EXPECT_EQ(misses[0], 0);
  game.laps = {2774, 5190};
  EXPECT_EQ(GameLaps(game), (std::vector<double>{27.74, 51.9}));
  GameEntry old = game;
  old.timed = false;
  old.hits = 300, old.misses = 0, old.seconds = 60;
  old.hitsPerSecond.fill(5);
  EXPECT_EQ(GameLaps(old), (std::vector<double>{20, 40, 60})) << "reckoned from its seconds";
  EXPECT_EQ(MissesBySecond(old)[2], 0) << "an older line keeps no second";
  TypedPairs pairs;
  AddTyped(pairs, game);
  AddTyped(pairs, old);  // its typed keys are not known: it counts for none
  TypedTallies typed = MostTypedInstead(pairs);
  EXPECT_EQ(typed['t'].key, 'r');
  EXPECT_EQ(typed['t'].times, 20);
  EXPECT_EQ(typed['e'].times, 0);
}

// Practice minutes are typing: they count for the keys and the words, and
// the keys are split at the first of them; never for the scores, the
// trend, the bests or the average minute.
TEST(Figures, PracticeCountsForTheKeysAndWordsOnly) {
  std::vector<GameEntry> games = GamesOf({100, 120, 400, 130});
  games[2].mode = PlayMode::Practice;
  for (GameEntry& game : games) game.hitsByKey = {{'a', 50}};
  games[0].missed = {{'a', "kaki"}};
  games[2].missed = {{'a', "kaki"}, {'a', "kaki"}};
  games[3].missed = {{'a', "kaki"}};
  PlayerFigures figures = PlayerFiguresOf(games[0].name, games);
  EXPECT_EQ(figures.scored, (std::vector<size_t>{0, 1, 3}));
  EXPECT_EQ(figures.scores.games, 3);
  EXPECT_EQ(figures.scores.best, 130);
  EXPECT_EQ(figures.bests.bestScore, 3u) << "a place in all the games";
  EXPECT_DOUBLE_EQ(figures.scores.meanScore, 350.0 / 3);
  EXPECT_EQ(figures.keys['a'].misses, 4);
  EXPECT_EQ(figures.words.front().misses, 4);
  EXPECT_EQ(figures.firstPractice, 2u);
  EXPECT_EQ(figures.keysBeforePractice['a'].misses, 1);
  EXPECT_EQ(figures.keysSincePractice['a'].misses, 3);
  games[1].mode = games[3].mode = games[0].mode = PlayMode::Practice;
  PlayerFigures practice = PlayerFiguresOf(games[0].name, games);
  EXPECT_TRUE(practice.scored.empty());
  EXPECT_EQ(practice.bests.bestScore, NoGame);
  EXPECT_EQ(practice.keys['a'].misses, 4);
}

ClubBoards BoardsOf(const std::vector<GameEntry>& games) {
  BoardTallies tallies;
  StartBoards(tallies, DayNumber("2026-12-21"));
  for (const GameEntry& game : games) AddBoardGame(tallies, game);
  return ClubBoardsOf(tallies, {});
}

// Games of many players over three weeks, many starting at the same
// moments, in random order: the boards, every player's line and one
// player's figures come out as from the games in the order they started.
TEST(Figures, TheRunningFiguresAreAlikeInAnyOrderTheGamesCome) {
  std::mt19937 random(11);
  std::vector<GameEntry> games;
  for (int i = 0; i < 3000; ++i) {
    char started[32], name[9];
    std::snprintf(started, sizeof started, "2026-12-%02dT10:00:%02d+09:00", 1 + int(random() % 21), int(random() % 4));
    std::snprintf(name, sizeof name, "P%03d", int(random() % 40));
    games.push_back(Game(started, name, 100 + int(random() % 200), int(random() % 10)));
    games.back().sequence = uint64_t(i);
  }
  std::vector<GameEntry> ordered = games;
  std::stable_sort(ordered.begin(), ordered.end(), StartedBefore);
  std::vector<GameEntry> shuffled = games;
  std::shuffle(shuffled.begin(), shuffled.end(), random);

  ClubBoards inOrder = BoardsOf(ordered), anyOrder = BoardsOf(shuffled);
  for (auto board : {&ClubBoards::day, &ClubBoards::week, &ClubBoards::allTime}) {
    ASSERT_EQ((inOrder.*board).size(), (anyOrder.*board).size());
    for (size_t i = 0; i < (inOrder.*board).size(); ++i) {
      EXPECT_EQ((inOrder.*board)[i].name, (anyOrder.*board)[i].name) << i;
      EXPECT_EQ((inOrder.*board)[i].lastThree, (anyOrder.*board)[i].lastThree) << i;
      EXPECT_EQ((inOrder.*board)[i].change, (anyOrder.*board)[i].change) << i;
    }
  }

  PlayersTally tally;
  for (const GameEntry& game : shuffled) AddPlayerGame(tally, game);
  std::vector<PlayerLine> lines = RankedPlayers(tally);
  ASSERT_EQ(lines.size(), 40u);
  EXPECT_EQ(tally.first.startInstant, ordered.front().startInstant);
  EXPECT_EQ(tally.last.sequence, ordered.back().sequence);
  for (const PlayerLine& line : lines) {
    std::vector<GameEntry> own;
    for (const GameEntry& game : ordered)
      if (game.name == line.name) own.push_back(game);
    PlayerFigures figures = PlayerFiguresOf(line.name, own);
    EXPECT_EQ(line.games, figures.scores.games);
    EXPECT_EQ(line.best, figures.scores.best);
    EXPECT_EQ(line.latest.back().score, figures.scores.last);
    EXPECT_TRUE(Real48Equal(line.recentAverage, figures.scores.recentAverage)) << line.name.Str();
    ASSERT_EQ(line.latest.size(), std::min<size_t>(own.size(), PlayerLineScores));
    for (size_t i = 0; i < line.latest.size(); ++i)
      EXPECT_EQ(line.latest[i].score, own[own.size() - line.latest.size() + i].score);
    std::vector<GameEntry> reversed(own.rbegin(), own.rend());
    EXPECT_EQ(PlayerFiguresOf(line.name, reversed).games.front().sequence, own.front().sequence);
  }
}

}  // namespace
