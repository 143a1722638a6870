// Page 1, progress: the scores on an axis of real dates (a column the mean
// of the games of its days), their miss rate under it in shades, the best
// game marked with its date;
// the personal bests with their dates and the last game beside the best.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "history/Calendar.h"
#include "records/Statistics.h"
#include "stats/TextHelpers.h"
#include "stats/screen/DateAxis.h"
#include "stats/screen/ScreenText.h"
#include "stats/screen/Shades.h"
#include "stats/screen/Viewer.h"

namespace {

constexpr int ChartLeft = 7;      // the first column of the chart
constexpr int ChartWidth = 72;    // columns 7 to 78
constexpr int ChartTop = 3;
constexpr int ChartRows = 10;     // rows 3 to 12, two half blocks each
constexpr int AxisRow = ChartTop + ChartRows;  // 13, the dates below it
constexpr int MissRow = AxisRow + 2;           // 15
constexpr int BestsDateColumn = 27;            // the personal bests' dates, or the note of one missing
constexpr int ComparedLeft = 45;               // the last game beside the best, clear of the longest note

// The shade characters of the miss rates, under 1% to 10% and more.
const char* const MissShades[5] = {"\xc2\xb7", "\xe2\x96\x91", "\xe2\x96\x92", "\xe2\x96\x93", "\xe2\x96\x88"};

// What a column shows: the games of its days, their mean score and their
// miss rate together.
struct ChartColumn {
  long games = 0;
  long scores = 0;
  long misses = 0, keys = 0;
};

std::vector<ChartColumn> ChartColumns(int firstDay, int lastDay) {
  std::vector<ChartColumn> columns(ChartWidth);
  std::string_view lastDate;
  int column = 0;
  for (const GameEntry& game : ViewerPlayer.games) {
    if (StartDate(game) != lastDate) {
      lastDate = StartDate(game);
      column = AxisColumn(DayNumber(lastDate), firstDay, lastDay, ChartWidth);
    }
    ChartColumn& at = columns[size_t(column)];
    ++at.games;
    at.scores += game.score;
    at.misses += game.misses;
    at.keys += game.hits + game.misses;
  }
  return columns;
}

int MeanOf(const ChartColumn& column) {
  double mean = double(column.scores) / double(column.games);
  return int(mean < 0 ? mean - 0.5 : mean + 0.5);
}

// Half rows of a score between low (0) and high (2 * ChartRows).
int HalfRows(int score, int low, int high) {
  int halves = int((long long)(score - low) * 2 * ChartRows * 2 / (high - low) + 1) / 2;
  if (score > low && halves < 1) halves = 1;
  return std::clamp(halves, 0, 2 * ChartRows);
}

int MissShadeOf(const ChartColumn& column) {
  double tenths = column.keys == 0 ? 0 : 1000.0 * double(column.misses) / double(column.keys);
  int shade = 0;
  while (shade < 4 && tenths >= MissShadeFrom[shade + 1] * 10) ++shade;
  return shade;
}

void DrawBar(int column, int halves, uint8_t colour) {
  for (int r = 0; r < ChartRows; ++r) {
    int bottom = (ChartRows - 1 - r) * 2;
    if (halves >= bottom + 2) PutText(ChartLeft + column, ChartTop + r, colour, "\xe2\x96\x88");  // █
    else if (halves == bottom + 1) PutText(ChartLeft + column, ChartTop + r, colour, "\xe2\x96\x84");  // ▄
  }
}

void DrawScale(int low, int high) {
  for (int r = 0; r < ChartRows; ++r) PutText(6, ChartTop + r, DimColour, "\xe2\x94\x82");  // │
  PutText(1, ChartTop, DimColour, PadLeft(std::to_string(high), 5) + "\xe2\x94\xa4");               // ┤
  PutText(1, ChartTop + ChartRows / 2, DimColour, PadLeft(std::to_string(low + (high - low) / 2), 5) + "\xe2\x94\xa4");
  PutText(1, AxisRow, DimColour, PadLeft(std::to_string(low), 5) + "\xe2\x94\x94");  // └
}

// The rule with its ticks, the dates under them and the unit's name before
// them, a blank apart.
void DrawDateAxis(int firstDay, int lastDay) {
  const char* units[] = {"days", "weeks", "months", "years"};
  std::string unit = units[int(AxisUnitFor(firstDay, lastDay, ChartWidth))];
  int labelsFrom = std::max(0, 1 + int(unit.size()) + 1 - ChartLeft);
  std::string rule;
  std::vector<AxisTick> ticks = DateAxisTicks(firstDay, lastDay, ChartWidth, labelsFrom);
  std::vector<bool> ticked(ChartWidth, false);
  for (const AxisTick& tick : ticks) ticked[size_t(tick.column)] = true;
  for (int c = 0; c < ChartWidth; ++c) rule += ticked[size_t(c)] ? "\xe2\x94\xac" : "\xe2\x94\x80";  // ┬ ─
  PutText(ChartLeft, AxisRow, DimColour, rule);
  for (const AxisTick& tick : ticks)
    if (tick.labelled) PutText(ChartLeft + tick.labelColumn, AxisRow + 1, PlainColour, tick.label);
  PutText(1, AxisRow + 1, DimColour, unit);
}

// The player's best game.
const GameEntry& BestGame() { return ViewerPlayer.games[ViewerPlayer.bests.bestScore]; }

void DrawChart() {
  int firstDay = DayNumber(FirstDate(ViewerPlayer));
  int lastDay = DayNumber(LastDate(ViewerPlayer));
  const GameEntry* best = &BestGame();
  std::vector<ChartColumn> columns = ChartColumns(firstDay, lastDay);
  // From a little below the lowest column, so that the differences show.
  int lowest = best->score;
  for (const ChartColumn& column : columns)
    if (column.games > 0) lowest = std::min(lowest, MeanOf(column));
  int low = lowest >= 0 ? std::max(0, (lowest - 10) / 10 * 10) : -((-lowest + 49) / 50) * 50;
  int top = std::max(int(best->score), low + 10);
  int high = low + ((top - low) * 2 * ChartRows / (2 * ChartRows - 2) + 9) / 10 * 10;
  DrawScale(low, high);
  int bestColumn = AxisColumn(DayNumber(StartDate(*best)), firstDay, lastDay, ChartWidth);
  PutText(1, MissRow, DimColour, "miss");
  for (int c = 0; c < ChartWidth; ++c) {
    const ChartColumn& column = columns[size_t(c)];
    if (column.games == 0) continue;
    DrawBar(c, HalfRows(MeanOf(column), low, high), c == bestColumn ? MarkColour : HeadColour);
    int shade = MissShadeOf(column);
    PutText(ChartLeft + c, MissRow, shade >= 3 ? BadColour : shade >= 1 ? PlainColour : GoodColour, MissShades[shade]);
  }
  DrawDateAxis(firstDay, lastDay);
  int filled = (HalfRows(best->score, low, high) + 1) / 2;
  int markRow = std::max(ChartTop, ChartTop + ChartRows - 1 - filled);
  PutText(ChartLeft + bestColumn, markRow, MarkColour, "\xe2\x96\xbc");  // ▼
  std::string label = "best " + std::to_string(best->score) + " on " + std::string(StartDate(*best));
  int labelColumn = bestColumn < ChartWidth / 2 ? ChartLeft + bestColumn + 2 : ChartLeft + bestColumn - 1 - int(label.size());
  PutText(labelColumn, markRow, MarkColour, label);
}

void DrawLegend() {
  PutText(1, MissRow + 1, DimColour,
          "      miss rate: \xc2\xb7 under 1%  \xe2\x96\x91 1-3%  \xe2\x96\x92 3-6%  \xe2\x96\x93 6-10%  "
          "\xe2\x96\x88 10% up  bars: means");
}

std::string Percent(int tenths) { return OneDecimal(tenths / 10.0) + "%"; }

void BestLine(int row, const char* what, const std::string& value, std::string_view date) {
  PutText(2, row, PlainColour, PadRight(what, 17) + PadLeft(value, 6) + "  ");
  PutText(BestsDateColumn, row, HeadColour, std::string(date));
}

void DrawBests() {
  const PersonalBests& bests = ViewerPlayer.bests;
  const std::vector<GameEntry>& games = ViewerPlayer.games;
  PutText(2, 17, HeadColour, "Personal bests");
  BestLine(18, "best score", std::to_string(BestGame().score), StartDate(BestGame()));
  BestLine(19, "most hits", std::to_string(games[bests.mostHits].hits), StartDate(games[bests.mostHits]));
  if (bests.lowestMissRate != NoGame)
    BestLine(20, "lowest miss rate", Percent(games[bests.lowestMissRate].missRateTenths),
             StartDate(games[bests.lowestMissRate]));
  else
    BestLine(20, "lowest miss rate", "-", "no whole minute");
  BestLine(21, "games in a day", std::to_string(bests.mostGamesInADay), bests.mostGamesDate);
  PutText(2, 22, DimColour, "(the miss rate over a whole minute)");
}

void CompareLine(int row, const char* what, const std::string& last, const std::string& best) {
  PutText(ComparedLeft, row, PlainColour, PadRight(what, 12) + PadLeft(last, 10) + PadLeft(best, 12));
}

void DrawLastAgainstBest() {
  const GameEntry& last = ViewerPlayer.games.back();
  const GameEntry& best = BestGame();
  PutText(ComparedLeft, 17, HeadColour, PadRight("", 12) + PadLeft("last game", 10) + PadLeft("best game", 12));
  CompareLine(18, "date", std::string(StartDate(last)), std::string(StartDate(best)));
  CompareLine(19, "score", std::to_string(last.score), std::to_string(best.score));
  CompareLine(20, "hits/minute", OneDecimal(HitsAMinute(last)), OneDecimal(HitsAMinute(best)));
  CompareLine(21, "miss rate", Percent(last.missRateTenths), Percent(best.missRateTenths));
  PutText(ComparedLeft, 22, PlainColour, "rank, last");
  PutText(ComparedLeft + 12, 22, uint8_t(RankColour(int16_t(last.score)) + 8),
          " " + std::string(RankTitle(int16_t(last.score)).View()) + " ");
  PutText(ComparedLeft, 23, PlainColour, "rank, best");
  PutText(ComparedLeft + 12, 23, uint8_t(RankColour(int16_t(best.score)) + 8),
          " " + std::string(RankTitle(int16_t(best.score)).View()) + " ");
}

}  // namespace

void DrawProgressPage() {
  if (!PlayerChosen()) {
    PutText(3, 3, PlainColour, "No games to show.");
    return;
  }
  const GameEntry& best = BestGame();
  size_t games = ViewerPlayer.games.size();
  std::string title(RankTitle(int16_t(best.score)).View());
  PutCodes(2, 2, PlainColour, std::string(ViewerPlayer.name.View()));
  PutText(12, 2, uint8_t(RankColour(int16_t(best.score)) + 8), " " + title + " ");
  PutText(15 + int(title.size()), 2, PlainColour,
          std::to_string(games) + (games == 1 ? " game" : " games") + " from " + std::string(FirstDate(ViewerPlayer)) +
              " to " + std::string(LastDate(ViewerPlayer)));
  DrawChart();
  DrawLegend();
  DrawBests();
  DrawLastAgainstBest();
}
