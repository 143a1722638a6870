// What keydash-stats computes and draws: names matched as the game makes
// them, the recent average as the ranking has it, the weakest keys' order,
// the average minute over the seconds played, the trend, and the charts'
// characters.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "records/Real48.h"
#include "stats/Charts.h"
#include "stats/Figures.h"
#include "stats/PlayerNames.h"

namespace {

struct NameCase {
  const char* argument;
  std::string typed;    // as typed at the game's prompt
  std::string asBytes;  // as on the game's command line
};
void PrintTo(const NameCase& name, std::ostream* os) { *os << name.argument; }

class StatsNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(StatsNameTest, MatchesTheGamesOwnName) {
  NameArgument name = GameNamesOfArgument(GetParam().argument);
  EXPECT_EQ(name.typed.Str(), GetParam().typed);
  EXPECT_EQ(name.asBytes.Str(), GetParam().asBytes);
}

INSTANTIATE_TEST_SUITE_P(Names, StatsNameTest,
                         testing::Values(NameCase{"taro", "TARO    ", "TARO    "},
                                         NameCase{"Hanako-San", "HANAKO-S", "HANAKO-S"},
                                         NameCase{"", "GUEST   ", "GUEST   "},
                                         NameCase{"   ", "GUEST   ", "GUEST   "},
                                         NameCase{"j\xC3\xB6rg", "J\x94RG    ", "J\xC3\xB6RG   "},
                                         NameCase{"\xE6\x97\xA5x", "X       ", "\xE6\x97\xA5X    "}));

TEST(StatsNames, AHistoryNameReadsAsTheGameKeepsIt) {
  String8 name;
  ASSERT_TRUE(GameNameOfGlyphs("TARO", name));
  EXPECT_EQ(name, "TARO    ");
  ASSERT_TRUE(GameNameOfGlyphs("TARO    ", name));
  EXPECT_EQ(name, "TARO    ");
  ASSERT_TRUE(GameNameOfGlyphs("\xE2\x98\xBA" "A", name));  // the picture of code 1
  EXPECT_EQ(name.Str(), std::string("\x01" "A      ", 8));
  EXPECT_FALSE(GameNameOfGlyphs("\xE6\x97\xA5", name)) << "no code page 437 code";
  EXPECT_EQ(ShownName(String8("J\x94RG    ")), "J\xC3\xB6RG");
}

// Games of these scores (hits = score + 5, 5 misses, a whole minute).
std::vector<GameEntry> GamesOf(const std::vector<int>& scores) {
  std::vector<GameEntry> games;
  for (int score : scores) {
    GameEntry game;
    game.hits = score + 5;
    game.misses = 5;
    game.score = score;
    game.seconds = 60;
    games.push_back(game);
  }
  return games;
}
GameRun RunOf(const std::vector<GameEntry>& games) {
  GameRun run;
  for (const GameEntry& game : games) run.push_back(&game);
  return run;
}

TEST(StatsFigures, TheRecentAverageIsTheRankingsMeanOfTheLastThree) {
  std::vector<GameEntry> two = GamesOf({120, 90});
  EXPECT_EQ(FormatFixed(ScoreFiguresOf(RunOf(two)).recentAverage, 0, 2), "105.00") << "all while fewer than 3";
  std::vector<GameEntry> games = GamesOf({300, 120, 90, 61});
  ScoreFigures figures = ScoreFiguresOf(RunOf(games));
  EXPECT_EQ(FormatFixed(figures.recentAverage, 0, 2), "90.33");
  EXPECT_EQ(figures.best, 300);
  EXPECT_EQ(figures.last, 61);
  EXPECT_DOUBLE_EQ(figures.averageOfLast10, (300 + 120 + 90 + 61) / 4.0);
}

TEST(StatsFigures, TheTrendIsTheLast10AgainstUpTo10Before) {
  std::vector<int> scores;
  for (int i = 0; i < 25; ++i) scores.push_back(i < 5 ? 0 : i < 15 ? 100 : 150);
  std::vector<GameEntry> games = GamesOf(scores);
  Trend trend = TrendOf(RunOf(games));
  EXPECT_EQ(trend.latest, 10u);
  EXPECT_EQ(trend.before, 10u);
  EXPECT_DOUBLE_EQ(trend.latestMean, 150);
  EXPECT_DOUBLE_EQ(trend.beforeMean, 100);
  std::vector<GameEntry> few(games.begin(), games.begin() + 13);
  Trend short_ = TrendOf(RunOf(few));
  EXPECT_EQ(short_.before, 3u);
  EXPECT_EQ(TrendOf(RunOf(GamesOf({1, 2, 3}))).before, 0u);
}

TEST(StatsFigures, WeakestKeysByMissRateThenByMisses) {
  std::vector<GameEntry> games(1);
  games[0].hitsByKey = {{' ', 18}, {'a', 99}, {'k', 9}, {'u', 6}};
  // k: 1 of 10; u: 2 of 8 (the worst); a: 1 of 100; blank: 2 of 20 (as k, more misses).
  for (auto [key, word] : {std::pair<uint8_t, const char*>{'k', "kaki"}, {'u', "umi"}, {'u', "umi"}, {'a', "aki"},
                           {' ', "umi"}, {' ', "kaki"}})
    games[0].missed.push_back(KeyMiss{key, word});
  std::vector<KeyWeakness> weak = WeakestKeys(RunOf(games), 3);
  ASSERT_EQ(weak.size(), 3u);
  EXPECT_EQ(weak[0].key, 'u');
  EXPECT_EQ(weak[1].key, ' ');
  EXPECT_EQ(weak[2].key, 'k');
  EXPECT_EQ(weak[2].hits + weak[2].misses, 10);
  std::vector<WordMisses> words = WordsMissedMost(RunOf(games), 2);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].word, "umi");
  EXPECT_EQ(words[0].misses, 3);
  EXPECT_EQ(words[1].word, "kaki") << "ties by the word";
}

TEST(StatsFigures, TheAverageMinuteCountsOnlyTheGamesThatPlayedEachSecond) {
  std::vector<GameEntry> games = GamesOf({0, 0});
  games[0].hitsPerSecond.fill(4);
  games[1].seconds = 10;  // ended by Escape after 10 s, a partial 11th second
  games[1].hitsPerSecond.fill(0);
  for (int s = 0; s < 11; ++s) games[1].hitsPerSecond[size_t(s)] = 2;
  MinuteCurve curve = AverageMinute(RunOf(games));
  EXPECT_EQ(curve.playedSeconds, 60);
  EXPECT_DOUBLE_EQ(curve.hits[9], 3.0);
  EXPECT_DOUBLE_EQ(curve.hits[10], 4.0) << "the partial second is not a whole one";
  EXPECT_EQ(curve.games[10], 1);
  EXPECT_DOUBLE_EQ(curve.hits[59], 4.0);
}

TEST(StatsCharts, BarsFillFromTheBottomInEighths) {
  EXPECT_EQ(BarEighths(100, 0, 100, 2), 16);
  EXPECT_EQ(BarEighths(50, 0, 100, 2), 8);
  EXPECT_EQ(BarEighths(1, 0, 1000, 2), 1) << "above the bottom shows";
  EXPECT_EQ(BarEighths(0, 0, 100, 2), 0);
  EXPECT_EQ(BarEighths(500, 0, 100, 2), 16) << "never above full";
  EXPECT_EQ(BarGlyph(11, 0, 2), U'\u2583');  // three eighths in the top row
  EXPECT_EQ(BarGlyph(11, 1, 2), U'\u2588');
  EXPECT_EQ(BarGlyph(5, 0, 2), U' ');
  EXPECT_EQ(Sparkline({0, 7, 14}, 0, 14), "\u2581\u2585\u2588");
  EXPECT_EQ(Sparkline({5, 5}, 5, 5), "\u2584\u2584");
}

TEST(StatsCharts, TheBrailleCurveRisesWithItsValuesAndIsJoined) {
  // Low on the left, high on the right, rising between the middles of the
  // second and third cells one dot row a dot column.
  std::vector<std::string> rows = BrailleCurve({0, 0, 10, 10}, 0, 10, 1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], "\u28C0\u2860\u280A\u2809");
  // A steep rise over two rows: every dot row between gets its dot, so the
  // curve has no gaps.
  std::vector<std::string> steep = BrailleCurve({0, 10}, 0, 10, 2);
  ASSERT_EQ(steep.size(), 2u);
  EXPECT_EQ(steep[0], " \u285C");
  EXPECT_EQ(steep[1], "\u2870\u2801");
  std::vector<std::string> flat = BrailleCurve({3, 3}, 3, 3, 2);
  EXPECT_EQ(flat[0], "  ");
  EXPECT_EQ(flat[1], "\u28C0\u28C0");
}

}  // namespace
