// Page 3, the minute: one game's 60 seconds as the game's speed graph draws
// them (a column a second, a cell a hit, in the colours of the time left),
// the player's best game and the average minute marked over it, their
// figures and lap times above; the replay grows the game and the best one
// second by second at the real pace, on the platform's tick clock.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "console/TextScreen.h"
#include "history/Columns.h"
#include "platform/Clock.h"
#include "stats/TextHelpers.h"
#include "stats/screen/ScreenText.h"
#include "stats/screen/Viewer.h"

int ReplaySecond = -1;

namespace {

constexpr int GraphLeft = 11;     // the column of second 1, as in the game
constexpr int GraphBase = 24;     // a second's n-th hit on row GraphBase - n
constexpr int GraphTop = 13;      // the highest row a hit is drawn on
uint16_t ReplayStartTick = 0;

// The game's colours of the graph: the colour of the time left in second
// `second` of the minute, on which the hit is drawn (a colour code + 8:
// black on that colour).
uint8_t GraphColour(int second) { return uint8_t(TimeColour(int16_t(61 - second)) + 8); }

void DrawRulers() {
  const char* labels[3] = {"10:", " 5:", " 1:"};
  const int rows[3] = {GraphBase - 10, GraphBase - 5, GraphBase - 1};
  for (int i = 0; i < 3; ++i) PutText(8, rows[i], DimColour, std::string(labels[i]) + std::string(60, '-'));
}

// The cells of one second of the shown game; true where a cell was drawn.
void DrawSecond(int second, int hits) {
  for (int n = 1; n <= hits && GraphBase - n >= GraphTop; ++n)
    PutText(GraphLeft + second - 1, GraphBase - n, GraphColour(second), " ");
  if (GraphBase - hits < GraphTop) PutText(GraphLeft + second - 1, GraphTop - 1, PlainColour, "\xe2\x86\x91");  // ↑
}

// A mark at the height of `hits` over the shown game's column: in its
// colours inside the column, plain above it.
void DrawMark(int second, int hits, int shownHits, uint8_t colour, const char* mark) {
  if (hits <= 0 || GraphBase - hits < GraphTop) return;
  PutText(GraphLeft + second - 1, GraphBase - hits, hits <= shownHits ? GraphColour(second) : colour, mark);
}

std::string LapText(const std::vector<double>& laps, size_t lap) {
  return lap < laps.size() ? OneDecimal(laps[lap]) + " s" : "-";
}

void FigureLine(int row, const std::string& what, const std::string& shown, const std::string& best, const std::string& mean) {
  PutText(2, row, PlainColour, PadRight(what, 13) + PadLeft(shown, 11) + PadLeft(best, 13) + PadLeft(mean, 13));
}

void DrawFigures(const GameEntry& shown, const GameEntry& best) {
  const MinuteCurve& minute = ViewerPlayer.minute;
  const std::vector<GameEntry>& games = ViewerPlayer.games;
  std::vector<double> shownLaps = LapsOf(shown), bestLaps = LapsOf(best);
  std::vector<double> meanLaps = LapTimes(minute.hits.data(), minute.playedSeconds, ViewerPlayer.meanMisses);
  PutText(2, 4, HeadColour, PadRight("", 13) + PadLeft("this game", 11) + PadLeft("best game", 13) + PadLeft("average", 13));
  FigureLine(5, "date", std::string(StartDate(shown)), std::string(StartDate(best)),
             std::to_string(games.size()) + (games.size() == 1 ? " game" : " games"));
  double meanScore = MeanScore(games, 0, games.size());
  FigureLine(6, "score", std::to_string(shown.score), std::to_string(best.score), OneDecimal(meanScore));
  double meanAll = 0;
  for (int s = 0; s < minute.playedSeconds; ++s) meanAll += minute.hits[size_t(s)];
  FigureLine(7, "hits/minute", OneDecimal(HitsAMinute(shown)), OneDecimal(HitsAMinute(best)), OneDecimal(meanAll));
  FigureLine(8, "miss rate", OneDecimal(shown.missRateTenths / 10.0) + "%", OneDecimal(best.missRateTenths / 10.0) + "%", "");
  size_t laps = std::max({shownLaps.size(), bestLaps.size(), meanLaps.size(), size_t(1)});
  for (size_t lap = 0; lap < laps && lap < 4; ++lap)
    FigureLine(9 + int(lap), "lap " + std::to_string(100 * (lap + 1)), LapText(shownLaps, lap), LapText(bestLaps, lap),
               LapText(meanLaps, lap));
}

void DrawLegend() {
  PutText(56, 5, GraphColour(1), " ");
  PutText(58, 5, PlainColour, "this game");
  PutText(56, 6, MarkColour, "\xe2\x96\xa0");  // ■
  PutText(58, 6, PlainColour, "best game");
  PutText(56, 7, PlainColour, "\xc2\xb7 average minute");
  PutText(56, 8, PlainColour, "\xe2\x86\x91 more hits");
  PutText(56, 10, DimColour, "laps: misses spread");
  PutText(56, 11, DimColour, "over the minute");
}

}  // namespace

void StartReplay() {
  ReplayStartTick = ClockReadTicks();
  ReplaySecond = 0;
}

void StopReplay() { ReplaySecond = -1; }

bool AdvanceReplay() {
  uint16_t elapsed = uint16_t(ClockReadTicks() - ReplayStartTick);
  int second = int(elapsed / ClockTicksPerSecond);
  if (second <= ReplaySecond) return false;
  ReplaySecond = second >= 60 ? -1 : second;  // the whole minute shown: the replay is over
  return true;
}

void DrawMinutePage() {
  if (!PlayerChosen()) {
    PutText(3, 3, PlainColour, "No games to show.");
    return;
  }
  const std::vector<GameEntry>& games = ViewerPlayer.games;
  const GameEntry& shown = games[size_t(ChosenGame)];
  const GameEntry& best = games[ViewerPlayer.bests.bestScore];
  const MinuteCurve& minute = ViewerPlayer.minute;
  PutText(2, 2, PlainColour,
          "Game " + std::to_string(ChosenGame + 1) + " of " + std::to_string(games.size()) + "  " +
              std::string(shown.started.View().substr(0, 10)) + " " + std::string(shown.started.View().substr(11, 5)) + "  ended: " +
              GameEndWord(shown.ended) + ", " + std::to_string(shown.seconds) + " s");
  // The replay under the game's line, which a long history makes long.
  if (ReplaySecond >= 0) {
    int shownSoFar = 0, bestSoFar = 0;
    for (int s = 0; s < ReplaySecond; ++s) shownSoFar += shown.hitsPerSecond[size_t(s)], bestSoFar += best.hitsPerSecond[size_t(s)];
    PutText(56, 3, BadColour, "\xe2\x96\xba");  // ►
    PutText(57, 3, PlainColour,
            PadLeft(std::to_string(ReplaySecond), 2) + " s  " + std::to_string(shownSoFar) + " hits, best " +
                std::to_string(bestSoFar));
  }
  DrawFigures(shown, best);
  DrawLegend();
  DrawRulers();
  int upTo = ReplaySecond >= 0 ? ReplaySecond : 60;
  for (int s = 1; s <= upTo; ++s) {
    int hits = s <= shown.seconds ? shown.hitsPerSecond[size_t(s - 1)] : 0;
    DrawSecond(s, hits);
    if (ReplaySecond < 0 && s <= minute.playedSeconds)
      DrawMark(s, int(std::lround(minute.hits[size_t(s - 1)])), hits, PlainColour, "\xc2\xb7");  // ·
    DrawMark(s, best.hitsPerSecond[size_t(s - 1)], hits, MarkColour, "\xe2\x96\xa0");  // ■
  }
}
