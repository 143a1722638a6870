// The figures the screen pages show: the Wilson lower bound and the keys
// it ranks, the personal bests with their days, the lap times, the ticks of
// a date axis, and the club's boards with the change of place since the
// day before.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stats/Board.h"
#include "stats/Bests.h"
#include "stats/DateAxis.h"
#include "stats/KeyMap.h"
#include "stats/Laps.h"
#include "stats/MissedWords.h"

namespace {

GameEntry Game(const std::string& started, const char* name, int hits, int misses, int seconds = 60) {
  GameEntry game;
  game.started = started;
  game.name = String8(name);
  game.name.Append(std::string(8, ' '));
  game.hits = hits;
  game.misses = misses;
  game.score = hits - misses;
  game.missRateTenths = hits + misses == 0 ? 0 : (1000 * misses + (hits + misses) / 2) / (hits + misses);
  game.seconds = seconds;
  return game;
}

GameRun RunOf(const std::vector<GameEntry>& games) {
  GameRun run;
  for (const GameEntry& game : games) run.push_back(&game);
  return run;
}

TEST(ViewerFigures, TheWilsonBoundWeighsTheCount) {
  EXPECT_EQ(WilsonLowerBound(0, 0), 0);
  EXPECT_EQ(WilsonLowerBound(0, 50), 0);
  EXPECT_NEAR(WilsonLowerBound(1, 7), 0.0257, 0.0001);
  EXPECT_NEAR(WilsonLowerBound(10, 10), 10 / (10 + 1.959964 * 1.959964), 1e-6);
  // 2 of 20 is the higher rate, 8 of 100 the surer weakness.
  EXPECT_GT(WilsonLowerBound(8, 100), WilsonLowerBound(2, 20));
}

TEST(ViewerFigures, WeakKeysAreRankedByTheBoundAndRareKeysNotAtAll) {
  KeyTallies tallies{};
  tallies['g'] = KeyTally{7, 1};     // 14%, but expected too rarely
  tallies['n'] = KeyTally{69, 4};    // 5.8%
  tallies['k'] = KeyTally{20, 2};    // 10% of few
  tallies['u'] = KeyTally{100, 8};   // 8% of many
  tallies['a'] = KeyTally{300, 0};   // never missed
  std::vector<RankedKey> ranked = RankedWeakKeys(tallies, 10);
  ASSERT_EQ(ranked.size(), 3u);
  EXPECT_EQ(ranked[0].key, 'u');
  EXPECT_EQ(ranked[1].key, 'k');
  EXPECT_EQ(ranked[2].key, 'n');
  EXPECT_EQ(MissShade(tallies['g']), -1) << "dim";
  EXPECT_EQ(MissShade(tallies['a']), 0);
  EXPECT_EQ(MissShade(tallies['n']), 2);
  EXPECT_EQ(MissShade(tallies['k']), 4);
  EXPECT_EQ(RankedWeakKeys(tallies, 1).size(), 1u);
}

TEST(ViewerFigures, KeyTalliesCountHitsAndMissesAsExpected) {
  std::vector<GameEntry> games{Game("2026-12-01T10:00:00+09:00", "A", 5, 2)};
  games[0].hitsByKey = {{'a', 3}, {'k', 2}};
  games[0].missed = {{'k', "kaki"}, {' ', "kaki"}};
  KeyTallies tallies = KeyTalliesOf(RunOf(games));
  EXPECT_EQ(tallies['k'].expected, 3);
  EXPECT_EQ(tallies['k'].misses, 1);
  EXPECT_EQ(tallies[' '].expected, 1);
  EXPECT_EQ(tallies['a'].misses, 0);
}

TEST(ViewerFigures, PersonalBestsKeepTheirGamesAndDays) {
  std::vector<GameEntry> games{
      Game("2026-12-01T10:00:00+09:00", "A", 200, 2),      // 1.0%
      Game("2026-12-02T10:00:00+09:00", "A", 250, 20),     // best score 230, most hits
      Game("2026-12-02T11:00:00+09:00", "A", 100, 0, 30),  // 0% but not a whole minute
      Game("2026-12-02T12:00:00+09:00", "A", 200, 1),     // 0.5%
      Game("2026-12-03T12:00:00+09:00", "A", 0, 0),        // no key: no rate
  };
  PersonalBests bests = PersonalBestsOf(RunOf(games));
  EXPECT_EQ(bests.bestScore, &games[1]);
  EXPECT_EQ(bests.mostHits, &games[1]);
  EXPECT_EQ(bests.lowestMissRate, &games[3]);
  EXPECT_EQ(bests.mostGamesInADay, 3);
  EXPECT_EQ(bests.mostGamesDate, "2026-12-02");
  EXPECT_EQ(HitsAMinute(games[2]), 200);
}

TEST(ViewerFigures, LapTimesSpreadTheMissesOverTheMinute) {
  double steady[60];
  for (double& hits : steady) hits = 5;
  EXPECT_EQ(LapTimes(steady, 60, 0), (std::vector<double>{20, 40, 60}));
  std::vector<double> laps = LapTimes(steady, 60, 60);  // 4 points a second
  ASSERT_EQ(laps.size(), 2u);
  EXPECT_DOUBLE_EQ(laps[0], 25);
  EXPECT_DOUBLE_EQ(laps[1], 50);
  EXPECT_TRUE(LapTimes(steady, 0, 0).empty());
  EXPECT_EQ(LapTimes(steady, 10, 0), (std::vector<double>{}));
}

TEST(ViewerFigures, DaysAndWeekdays) {
  EXPECT_EQ(DayNumber("1970-01-01"), 0);
  EXPECT_EQ(DayNumber("2000-03-01") - DayNumber("2000-02-28"), 2) << "2000 is a leap year";
  EXPECT_EQ(DateText(DayNumber("2026-12-21")), "2026-12-21");
  EXPECT_EQ(Weekday(DayNumber("2026-12-21")), 0) << "a Monday";
  EXPECT_EQ(Weekday(DayNumber("2027-01-03")), 6) << "a Sunday";
}

struct AxisCase {
  const char* first;
  const char* last;
  AxisUnit unit;
  const char* firstLabel;  // of the first tick, "" when it is left without one
  int labelsFrom;          // the first column a label may start at
};

// The last tick always has its label, ending at the axis's end when it
// would pass it; no two labels touch, nor does one start before its room.
TEST(ViewerFigures, TheDateAxisTicksByDayWeekMonthOrYear) {
  const AxisCase cases[] = {
      {"2026-12-01", "2026-12-10", AxisUnit::Day, "12-01", 0},
      {"2026-10-23", "2026-10-27", AxisUnit::Day, "10-23", 0},  // five days: the last at the axis's end
      {"2026-11-20", "2026-12-21", AxisUnit::Week, "11-23", 0},  // the first Monday
      {"2026-01-15", "2026-12-21", AxisUnit::Month, "2026-02", 0},
      {"2026-01-01", "2026-12-21", AxisUnit::Month, "", 1},  // a tick at column 0, before the room
      {"2001-06-01", "2026-12-21", AxisUnit::Year, "2002", 0},
  };
  for (const AxisCase& c : cases) {
    int first = DayNumber(c.first), last = DayNumber(c.last);
    EXPECT_EQ(AxisUnitFor(first, last, 72), c.unit) << c.first;
    std::vector<AxisTick> ticks = DateAxisTicks(first, last, 72, c.labelsFrom);
    ASSERT_FALSE(ticks.empty()) << c.first;
    EXPECT_EQ(ticks.front().labelled ? ticks.front().label : "", c.firstLabel) << c.first;
    EXPECT_TRUE(ticks.back().labelled) << c.first << ": the last tick";
    const AxisTick& lastTick = ticks.back();
    int width = int(lastTick.label.size());
    EXPECT_EQ(lastTick.labelColumn + width, std::min(72, lastTick.column + width))
        << c.first << ": at its tick, or ending at the axis's end";
    int freeFrom = c.labelsFrom;
    for (size_t i = 0; i < ticks.size(); ++i) {
      EXPECT_GE(ticks[i].column, 0);
      EXPECT_LT(ticks[i].column, 72);
      if (i > 0) {
        EXPECT_GT(ticks[i].column, ticks[i - 1].column) << c.first;
      }
      if (!ticks[i].labelled) continue;
      EXPECT_GE(ticks[i].labelColumn, freeFrom) << c.first << ": labels never touch";
      EXPECT_LE(ticks[i].labelColumn + int(ticks[i].label.size()), 72);
      freeFrom = ticks[i].labelColumn + int(ticks[i].label.size()) + 1;
    }
  }
  EXPECT_EQ(AxisColumn(DayNumber("2026-12-21"), DayNumber("2026-11-20"), DayNumber("2026-12-21"), 72), 71);
  EXPECT_EQ(AxisColumn(5, 5, 5, 72), 0) << "a span of one day";
}

// HANAKO led all time until today, when TARO beat her best; yesterday's
// board had only HANAKO, and JIRO is new this week.
TEST(ViewerFigures, TheBoardsShowTheChangeOfPlaceSinceTheDayBefore) {
  History history;
  history.games = {
      Game("2026-12-14T10:00:00+09:00", "HANAKO", 220, 0),
      Game("2026-12-15T10:00:00+09:00", "TARO", 200, 0),
      Game("2026-12-20T10:00:00+09:00", "HANAKO", 210, 0),
      Game("2026-12-21T09:00:00+09:00", "JIRO", 150, 0),
      Game("2026-12-21T10:00:00+09:00", "TARO", 230, 0),
      Game("2026-12-21T11:00:00+09:00", "HANAKO", 100, 0),
  };
  ClubBoards boards = ClubBoardsOf(history, DayNumber("2026-12-21"));
  EXPECT_EQ(boards.weekStart, DayNumber("2026-12-21"));
  ASSERT_EQ(boards.allTime.size(), 3u);
  EXPECT_EQ(boards.allTime[0].name, "TARO    ");
  EXPECT_EQ(boards.allTime[0].change, 1);
  EXPECT_FALSE(boards.allTime[0].isNew);
  EXPECT_EQ(boards.allTime[1].name, "HANAKO  ");
  EXPECT_EQ(boards.allTime[1].change, -1);
  EXPECT_EQ(boards.allTime[1].games, 3);
  EXPECT_NEAR(boards.allTime[1].lastThree, (220 + 210 + 100) / 3.0, 1e-9);
  EXPECT_TRUE(boards.allTime[2].isNew) << "JIRO played first today";
  ASSERT_EQ(boards.day.size(), 3u);
  EXPECT_EQ(boards.day[2].name, "HANAKO  ");
  EXPECT_EQ(boards.day[2].change, -2) << "first of yesterday's board, third of today's";
  EXPECT_TRUE(boards.day[0].isNew);
  EXPECT_EQ(boards.week.size(), 3u) << "the week began today, a Monday";
  EXPECT_EQ(boards.games, 6);
}

TEST(ViewerFigures, MissedWordsNameTheirCharacters) {
  std::vector<GameEntry> games{Game("2026-12-01T10:00:00+09:00", "A", 5, 4), Game("2026-12-02T10:00:00+09:00", "A", 5, 1)};
  games[0].missed = {{'k', "kaki"}, {'k', "kaki"}, {'i', "kaki"}, {'u', "tsukue"}};
  games[1].missed = {{'a', "kaki"}};
  long total = 0, different = 0;
  std::vector<MissedWord> words = MissedWordsOf(RunOf(games), 10, total, different);
  EXPECT_EQ(total, 5);
  EXPECT_EQ(different, 2);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].word, "kaki");
  EXPECT_EQ(words[0].misses, 4);
  ASSERT_EQ(words[0].characters.size(), 3u);
  EXPECT_EQ(words[0].characters[0].key, 'k');
  EXPECT_EQ(words[0].characters[0].misses, 2);
}

}  // namespace
