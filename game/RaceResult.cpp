#include "game/RaceResult.h"

#include <string>

#include "console/Keyboard.h"
#include "console/TextScreen.h"
#include "game/GameLoop.h"
#include "game/RaceBoard.h"
#include "history/HistoryAppend.h"
#include "records/RaceFile.h"

namespace {

constexpr int FirstRow = 4;
constexpr int RowsPerHalf = 20;
constexpr int HalfWidth = 40;
constexpr uint8_t OwnMark = 16;  // the code page's right-pointing triangle

// The number of racers still in the race, the player not among them.
int RacersStillRacing(int64_t now) {
  int racing = 0;
  for (int i = 0; i < RaceLaneCount; ++i)
    if (RaceLaneRuns[i] && RaceLanes[i].state != LaneState::Finished && !RacerIsOut(i, now)) ++racing;
  return racing;
}

// Row 13, under the player's rank, while the others race on.
void ShowWaiting(int racing) {
  std::string text = "Waiting for " + std::to_string(racing) + (racing == 1 ? " racer" : " racers") + " to finish";
  std::string row(80, ' ');
  row.replace(size_t((80 - int(text.size())) / 2), text.size(), text);
  SetColour(7);
  GotoXY(1, 13);
  WriteText(row);
}

// The player watches the board until every racer has finished or is out;
// his keys are of no use meanwhile.
void WatchTheOthers() {
  int shown = -1;
  for (;;) {
    int64_t now = RaceClockCentis();
    if (RaceIsOver(now)) return;
    int racing = RacersStillRacing(now);
    if (racing != shown) ShowWaiting(racing);
    shown = racing;
    RaceTick();
    PollKey();
  }
}

// The time the minute started, as the ranking writes date and time.
std::string StartStamp() {
  const ClockDate& day = CurrentHistoryEntry.startDate;
  int32_t s = CurrentHistoryEntry.startSecond;
  return IntText(day.year, 4) + "-" + IntText(day.month, 2) + "-" + IntText(day.day, 2) + " " +
         IntText(s / 3600, 2) + ":" + IntText(s / 60 % 60, 2) + ":" + IntText(s % 60, 2);
}

// Row 1: the heading bar, centred across the screen.
void ShowTitle() {
  std::string title = "********** KEYDASH version1.0  / RACE: " + StartStamp() + " **********";
  std::string row(80, ' ');
  row.replace(size_t((80 - int(title.size())) / 2), title.size(), title);
  SetColour(10);
  GotoXY(1, 1);
  WriteText(row);
}

// How a racer's game ended, in the history's words.
const char* EndingWord(const RaceLane& lane, bool out) {
  if (out) return "out";
  if (lane.ending == 'E') return "escape";
  if (lane.ending == 'M') return "misses";
  return "time";
}

// One racer's row: place, name, score, hits, misses, ending; the player's
// own marked with an arrow in front.
std::string ResultLine(int place, const RaceLane& lane, bool out, bool own) {
  std::string text = out ? std::string("   -  ") : IntText(place, 4) + ". ";
  if (own) text[0] = char(OwnMark);
  text += std::string(lane.name.View());
  text += IntText(lane.score, 6) + IntText(lane.hits, 6) + IntText(lane.misses, 5) + "  " + EndingWord(lane, out);
  return text;
}

// The standings in two halves, equal scores sharing a place.  Returns the
// rows used.
int ShowStandings(int64_t now) {
  int order[MaxRacers];
  int n = RaceStandings(order, now);
  SetColour(3);
  for (int half = 0; half * RowsPerHalf < n; ++half) {
    GotoXY(int16_t(1 + half * HalfWidth), 3);
    WriteText("  Pos Name     Score  Hits Miss  Ended");
  }
  int place = 0;
  for (int i = 0; i < n; ++i) {
    const RaceLane& lane = RaceLanes[order[i]];
    if (i == 0 || lane.score != RaceLanes[order[i - 1]].score) place = i + 1;
    SetColour(order[i] == OwnLane ? 20 : 7);
    GotoXY(int16_t(1 + i / RowsPerHalf * HalfWidth), int16_t(FirstRow + i % RowsPerHalf));
    WriteText(ResultLine(place, lane, RacerIsOut(order[i], now), order[i] == OwnLane));
  }
  return n < RowsPerHalf ? n : RowsPerHalf;
}

}  // namespace

// The result once the race is over, then the question under it.
bool FinishRace() {
  WatchTheOthers();
  int64_t now = RaceClockCentis();
  ClearScreen();
  ShowTitle();
  if (!RaceWriteProblem.empty()) {
    SetColour(7);
    GotoXY(1, 2);
    WriteText(("The others could not see your score: " + RaceWriteProblem).substr(0, 80));
  }
  int rows = ShowStandings(now);
  int row = FirstRow + rows + (rows < RowsPerHalf ? 1 : 0);
  GotoXY(32, int16_t(row));
  SetColour(23);
  WriteText("Try again? (Y/N)");
  GotoXY(38, int16_t(row));
  SetColour(7);
  return AskYesNo();
}
