#include "game/RaceBoard.h"

#include <string>

#include "console/TextScreen.h"
#include "game/GameLoop.h"
#include "platform/Clock.h"
#include "platform/Idle.h"
#include "platform/Video.h"
#include "records/RaceFile.h"
#include "timesound/Clocks.h"

namespace {

constexpr int LaneRows = RaceBoardBottom - RaceBoardTop;  // 11
constexpr int NearRows = LaneRows - 2;                    // below the leader and the dots
constexpr uint8_t CheckMark = 251;                        // the code page's square root, a check
constexpr uint8_t Dot = 250;                              // the code page's middle dot
constexpr int ReadEveryTicks = 2;

uint16_t LastRaceTick = 0;     // the tick of the latest RaceTick that did its work
int TicksSinceRead = 0;

// "1st", "2nd", "3rd", "4th", ..., "11th", "12th", "13th", "21st".
std::string Ordinal(int n) {
  int tens = n % 100, ones = n % 10;
  const char* suffix = "th";
  if (tens < 11 || tens > 13) {
    if (ones == 1) suffix = "st";
    if (ones == 2) suffix = "nd";
    if (ones == 3) suffix = "rd";
  }
  return std::to_string(n) + suffix;
}

// Write the row only when video memory does not hold it already, so that a
// board that stands still sends nothing.
void PutRow(int row, const std::string& text, uint8_t colour) {
  std::string cells = text;
  cells.resize(RaceBoardWidth, ' ');
  uint8_t attribute = ColourAttribute(colour, MonoDisplay);
  bool same = true;
  for (int c = 0; c < RaceBoardWidth && same; ++c) {
    const VideoCell& cell = VideoMemory[row - 1][RaceBoardColumn - 1 + c];
    same = cell.character == uint8_t(cells[size_t(c)]) && cell.attribute == attribute;
  }
  if (same) return;
  GotoXY(int16_t(RaceBoardColumn), int16_t(row));
  SetColour(colour);
  WriteText(cells);
}

// A racer's row: the name's first 6 characters, the mark, the score.
void PutLane(int row, int lane, int64_t now) {
  const RaceLane& racer = RaceLanes[lane];
  bool out = RacerIsOut(lane, now);
  bool finished = racer.state == LaneState::Finished;
  std::string text(racer.name.View().substr(0, 6));
  text += finished ? char(CheckMark) : ' ';
  int score = racer.score > 999 ? 999 : racer.score;
  text += out ? "out" : IntText(score, 3);
  uint8_t colour = lane == OwnLane ? 15 : out ? 1 : finished ? 2 : 7;
  PutRow(row, text, colour);
}

// The own lane as the game stands: the counts of this moment.
void TakeOwnCounts() {
  RaceLane& own = RaceLanes[OwnLane];
  own.hits = Hits;
  own.misses = Misses;
  own.score = int16_t(Hits - Misses);
}

// Whether the game is over: the minute ran out, Escape or the 27th miss.
bool GameIsOver() { return TimeLeft <= 0 || MissLetters.length >= MaxMisses; }

// The end of the game, as the history names it: Escape, the 27th miss, or
// the time.
uint8_t GameEndingMark() {
  if (EscapePressed) return 'E';
  if (MissLetters.length >= MaxMisses) return 'M';
  return 'T';
}

// At a tick: the own lane when it has news or its beat is due, and every
// second tick the others and the board.
void TickWork() {
  RaceLane& own = RaceLanes[OwnLane];
  int64_t now = RaceClockCentis();
  if (own.state != LaneState::Finished) {
    bool news = own.hits != Hits || own.misses != Misses;
    TakeOwnCounts();
    if (news || now - own.beat >= 100) WriteOwnLane();
  }
  if (++TicksSinceRead >= ReadEveryTicks) {
    TicksSinceRead = 0;
    ReadRace();
    DrawRaceBoard();
  }
}

}  // namespace

void DrawRaceBoard() {
  if (OwnLane < 0) return;
  int64_t now = RaceClockCentis();
  int order[MaxRacers];
  int n = RaceStandings(order, now);
  PutRow(RaceBoardTop, Ordinal(OwnPlace(now)) + " of " + std::to_string(n), 3);
  int own = 0;
  while (own < n && order[own] != OwnLane) ++own;
  bool gap = n > LaneRows && own >= LaneRows;
  int first = gap ? own - NearRows / 2 : 0;
  if (gap && first + NearRows > n) first = n - NearRows;
  for (int r = 0; r < LaneRows; ++r) {
    int row = RaceBoardTop + 1 + r;
    int at = !gap ? r : r == 0 ? 0 : r == 1 ? -1 : first + r - 2;
    if (at == -1) PutRow(row, std::string(RaceBoardWidth, char(Dot)), 1);
    else if (at < n) PutLane(row, order[at], now);
    else PutRow(row, "", 7);
  }
}

void RaceTick() {
  if (OwnLane < 0) return;
  RaceLane& own = RaceLanes[OwnLane];
  if (GameIsOver() && own.state != LaneState::Finished) {
    TakeOwnCounts();
    own.state = LaneState::Finished;
    own.ending = GameEndingMark();
    WriteOwnLane();
    DrawRaceBoard();
    return;
  }
  uint16_t tick = ReadTicks();
  if (tick == LastRaceTick) return;
  LastRaceTick = tick;
  TickWork();
}

void WaitForRaceSecond(int secondsToGo) {
  for (;;) {
    RaceTick();
    if (RaceClockCentis() / 100 >= Race.start - secondsToGo) return;
    Idle();
  }
}

// The race's start in seconds of the local day, as the clock read it.
int32_t RaceStartSecondOfDay(int32_t ownStart) {
  int64_t local = Race.start + ClockUtcOffset();
  int32_t raceStart = int32_t(((local % 86400) + 86400) % 86400);
  int32_t late = ownStart - raceStart;
  return late > 0 && late <= 60 ? raceStart : ownStart;
}
