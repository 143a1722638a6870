// The game screen: its fixed layout, the countdown, and the colours and
// row blanking the game loop draws with.

#include "game/GameScreen.h"

#include <string>

#include "console/BigDigits.h"
#include "console/Keyboard.h"
#include "console/TextScreen.h"
#include "game/GameLoop.h"
#include "game/PlayMode.h"
#include "game/PlayerHistoryRead.h"
#include "game/PracticeScreen.h"
#include "game/RaceBoard.h"
#include "records/MemberFile.h"
#include "timesound/Clocks.h"
#include "timesound/Effects.h"

namespace {

// One labelled row of the speed graph: the label at column 8, then 60 dashes.
void DrawGraphRow(int16_t row, const char* label) {
  static const std::string Dashes(60, '-');
  GotoXY(8, row);
  WriteText(label);
  WriteText(Dashes);
}

// Row 1: title, status bar and name label across all 80 columns, then the
// player's name from column 70.
void DrawStatusBar() {
  SetColour(11);
  WriteText(" KEYDASH version1.0 ");
  SetColour(15);
  WriteText("  STAGE: 1  HIT:   0  MISS:   0  ");
  SetColour(10);
  WriteText(" PLAYER'S NAME:            ");
  GotoXY(70, 1);
  WriteText(CurrentMember.name.View());
}

}  // namespace

// Row 1, the graph's labelled rows, the lap-time label and the two big
// counters at 060 and 000, on a cleared screen.
void DrawGameScreen() {
  ClearScreen();
  DrawStatusBar();
  if (GameMode == PlayMode::Practice) DrawPracticeStatus();
  SetColour(1);
  DrawGraphRow(24, " 1:");
  DrawGraphRow(20, " 5:");
  DrawGraphRow(15, "10:");
  SetColour(7);
  GotoXY(65, 2);
  WriteText("Lap Time:");
  GotoXY(11, 4);
  SetColour(7);
  WriteStandardOutput("TIME:");
  GotoXY(31, 4);
  SetColour(TimeColour(60));
  DrawBigNumber(60);
  GotoXY(41, 4);
  SetColour(7);
  WriteStandardOutput("SCORE:");
  GotoXY(62, 4);
  ScoreColour(0);
  DrawBigNumber(0);
}

// The countdown's steps follow the changes of the second; in a race, the
// race's seconds, so that every racer's lamps light and his minute starts at
// the same instant.  `secondsToGo`: the step's distance from the start.
// The player's history, when a mode asked for it, is read meanwhile.
static void WaitCountdownStep(int secondsToGo) {
  if (GameMode == PlayMode::Race) {
    WaitForRaceSecond(secondsToGo);
  } else {
    WaitNextSecondReading();
  }
  if (GameMode == PlayMode::Practice) ShowPracticePlan();
}

// Each lamp is an O while unlit and a 0 once lit, and keeps its colour: two
// red, one green.
void RunCountdown() {
  GotoXY(32, 11);
  SetColour(4);
  WriteText("O ");
  WriteText("O ");
  SetColour(2);
  WriteText("O ");
  WaitCountdownStep(4);
  PlayOpeningTune(SoundOn);
  WriteText("  ");
  SetColour(20);
  WriteText("READY !");
  WaitCountdownStep(3);
  GotoXY(32, 11);
  SetColour(4);
  WriteText("0 ");
  CountdownBeep(SoundOn);
  WaitCountdownStep(2);
  WriteText("0 ");
  CountdownBeep(SoundOn);
  WaitCountdownStep(1);
  SetColour(2);
  WriteText("0 ");
  WriteText("  ");
  SetColour(2);
  WriteText("GO !!!!");
  GoBeep(SoundOn);
  FlushKeys();
  WaitCountdownStep(0);
  EndPlayerHistoryRead();
  if (GameMode == PlayMode::Practice) ShowPracticePlan();
}

// The old line and what was typed under it go before a new line is drawn.
void ShowModeTitle(uint8_t colour, const std::string& text) {
  std::string title = text;
  title.resize(20, ' ');
  GotoXY(1, 1);
  SetColour(colour);
  WriteText(title);
}

void ClearLineRows() {
  static const std::string Blanks(80, ' ');
  SetColour(7);
  ClearRow(11);
  GotoXY(1, 12);
  WriteText(Blanks);
}

// The bands, tested from the top as the score table reads.
void ScoreColour(int16_t score) {
  uint8_t code = 1;
  if (score < 0) code = 20;
  else if (score >= 400) code = 7;
  else if (score >= 300) code = 4;
  else if (score >= 250) code = 5;
  else if (score >= 200) code = 6;
  else if (score >= 150) code = 2;
  else if (score >= 100) code = 3;
  SetColour(code);
}
