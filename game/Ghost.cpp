#include "game/Ghost.h"

#include <climits>
#include <string>

#include "console/TextScreen.h"
#include "game/GameScreen.h"
#include "game/GameLoop.h"
#include "game/PlayMode.h"
#include "game/PlayerHistoryRead.h"
#include "platform/Process.h"
#include "platform/Video.h"
#include "records/PlayerName.h"
#include "records/Real48.h"

bool GhostAsked = false;
GhostMinute Ghost;
GhostAbsence NoGhostWhy = GhostAbsence::None;

namespace {

constexpr uint8_t GhostMark = 254;   // the code page's small square
constexpr uint8_t GhostColour = 6;   // brown on black: the player's points are black on a colour
constexpr int TitleWidth = 20;
constexpr int ReadoutRow = 10;
constexpr int ReadoutWidth = 10;

int MarkedSecond = 0;      // the latest second whose square is drawn
constexpr int NoGapShown = INT_MIN;
int ShownGap = NoGapShown;  // the difference the readout on the screen says

// Every text here has its columns, blanks filling the rest, so a shorter
// one leaves nothing of the longer one before it.
std::string Fitted(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// With -d the ghost is the day's best challenge in the club, whoever
// played it; else the player's own best.
bool GhostOfTheDay() { return GameMode == PlayMode::Daily; }

// Whose game the ghost is, as the end names it.
std::string GhostOwner() {
  if (!GhostOfTheDay()) return "your best game";
  return "the day's best game (" + NameWithoutPadding(Ghost.name) + ")";
}

// The square of second `second` (1..60): in its column, at the row of its
// hits; a second of no hits, or more than the graph holds, shows none.
void MarkGhostSecond(int second) {
  int hits = Ghost.hitsPerSecond[size_t(second - 1)];
  if (hits < 1 || hits > 24) return;
  GotoXY(int16_t(10 + second), int16_t(25 - hits));
  SetColour(GhostColour);
  WriteText(std::string(1, char(GhostMark)));
}

// Ahead in green, behind in red; the words say it too, so under -m as well.
uint8_t GapColour(int gap) { return gap > 0 ? 2 : gap < 0 ? 4 : 7; }

// Written only when its text changes, so that a pass without news sends
// nothing to the terminal.
void ShowReadout() {
  int gap = Hits - GhostHitsSoFar(Ghost, toDouble(ElapsedSeconds));
  if (gap == ShownGap) return;
  ShownGap = gap;
  GotoXY(1, ReadoutRow);
  SetColour(GapColour(gap));
  WriteText(Fitted(GhostGapText(gap), ReadoutWidth));
}

}  // namespace

// Whose ghost and its score, or why none runs.
std::string GhostTitle() {
  if (Ghost.found) {
    std::string whose = GhostOfTheDay() ? NameWithoutPadding(Ghost.name) : "best";
    return Fitted(" GHOST " + whose + ": " + std::to_string(Ghost.score), TitleWidth);
  }
  switch (NoGhostWhy) {
    case GhostAbsence::NoneToday: return Fitted(" GHOST: none today", TitleWidth);
    case GhostAbsence::Unreadable: return Fitted(" GHOST: unreadable", TitleWidth);
    default: return Fitted(" GHOST: no game yet", TitleWidth);
  }
}

void ShowGhostAwaited() { ShowModeTitle(11, " GHOST"); }

// The countdown's reading is over by now, read whole or given up.
void TakeGhost() {
  const PlayerHistory& read = CurrentPlayerHistory;
  Ghost = GhostMinute{};
  NoGhostWhy = GhostAbsence::None;
  if (!read.complete) {
    NoGhostWhy = GhostAbsence::Unreadable;
    ProcessSetExitNotice("keydash: no ghost: " + read.problem + "\n", ExitNoticeKind::HistoryRead);
  } else if (GhostOfTheDay()) {
    Ghost = read.dayBest;
    if (!Ghost.found) NoGhostWhy = GhostAbsence::NoneToday;
  } else if (read.figures.bests.bestScore != NoGame) {
    Ghost = GhostMinuteOf(read.figures.games[read.figures.bests.bestScore]);
  } else {
    NoGhostWhy = GhostAbsence::NoGame;
  }
  MarkedSecond = 0;
  ShownGap = NoGapShown;
  ShowModeTitle(11, GhostTitle());
}

// The seconds begun so far are 60 - TimeLeft + 1 while the game runs.
void GhostTick() {
  if (!Ghost.found || TimeLeft <= 0) return;
  int second = 61 - TimeLeft;
  while (MarkedSecond < second) MarkGhostSecond(++MarkedSecond);
  ShowReadout();
}

// The word first, the number right-aligned in the ten columns.
std::string GhostGapText(int gap) {
  if (gap == 0) return "level";
  int by = gap > 0 ? gap : -gap;
  std::string number = std::to_string(by > 999 ? 999 : by);  // the readout's ten columns hold three digits
  std::string word = gap > 0 ? "ahead" : "behind";
  int blanks = ReadoutWidth - int(word.size() + number.size());
  return word + std::string(size_t(blanks > 1 ? blanks : 1), ' ') + number;
}

// Points, as the score and the best are counted.
std::string GhostEndText(int score) {
  int gap = score - Ghost.score;
  std::string against = GhostOwner() + ", " + std::to_string(Ghost.score);
  if (gap == 0) return "Level with " + against;
  int by = gap > 0 ? gap : -gap;
  return std::to_string(by) + (by == 1 ? " point " : " points ") + (gap > 0 ? "ahead of " : "behind ") + against;
}

// Centred on row 10, where the readout stood.
void ShowGhostEnd() {
  if (!Ghost.found) return;
  std::string text = GhostEndText(Score).substr(0, 80);
  SetColour(7);
  ClearRow(ReadoutRow);
  GotoXY(int16_t((80 - int(text.size())) / 2 + 1), ReadoutRow);
  SetColour(GapColour(Score - Ghost.score));
  WriteText(text);
}
