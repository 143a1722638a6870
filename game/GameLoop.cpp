// The game loop: a polling loop that shows the elapsed time, judges at most
// one key per pass, and recomputes the seconds left from the time of day.
// It never waits itself: a poll that finds no key idles until the next key,
// tick or second.

#include "game/GameLoop.h"

#include <string>

#include "console/BigDigits.h"
#include "console/Keyboard.h"
#include "console/TextScreen.h"
#include "game/GameEnd.h"
#include "game/DailyChallenge.h"
#include "game/GameScreen.h"
#include "game/Ghost.h"
#include "game/HistoryNotes.h"
#include "game/PlayMode.h"
#include "game/PracticeScreen.h"
#include "game/RaceBoard.h"
#include "game/RandomWord.h"
#include "records/WordTable.h"
#include "platform/Exit.h"
#include "platform/Video.h"
#include "timesound/Clocks.h"
#include "timesound/Effects.h"

bool SoundOn = false;
PlayMode GameMode = PlayMode::Ordinary;
int16_t Hits = 0;
int16_t Misses = 0;
int16_t Score = 0;
int16_t Stage = 0;
int16_t TimeLeft = 60;
int16_t ShownTimeLeft = 60;
String80 MissLetters;
bool EscapePressed = false;
String160 LineText;
int16_t LineLength = 0;
int16_t MarkerPos = 1;
int16_t SecondHits = 0;
uint16_t StartTick = 0;
int32_t StartSecond = 0;
Real48 ElapsedSeconds;
Real48 MissRate;

namespace {

constexpr uint8_t EscapeKey = 27;
constexpr int16_t GameSeconds = 60;
constexpr int LineWidth = 80;
constexpr int16_t ScreenRows = 25;

// Every game variable back to its value at the start of a game.
void ResetGame() {
  Hits = 0;
  Misses = 0;
  Score = 0;
  Stage = 0;
  TimeLeft = GameSeconds;
  ShownTimeLeft = GameSeconds;
  MissLetters.length = 0;
  EscapePressed = false;
  LineText.length = 0;
  LineLength = 0;
  MarkerPos = 1;
  SecondHits = 0;
  WordCount = WordTableSize;
}

// A game started this close to midnight would see the time of day fall back
// to 0 before its minute is over: the program ends instead.
void GuardMidnight() {
  if (StartSecond < LastStartSecond) return;
  ClearScreen();
  WriteStandardOutput("Today meets tomorrow...\n");
  WriteStandardOutput("KEYDASH version1.0  (C) 2026 the KEYDASH team\n");
  WaitKey();
  ProgramExit(SavedVideoMode, 1);
}

// A fresh line once the marker has passed the end of the last one.
void ShowNewLine() {
  BuildLine();
  MarkerPos = 1;
  LineLength = LineText.length;
  Stage = int16_t(Stage + 1);
  SetColour(15);
  GotoXY(29, 1);
  WriteText(IntText(Stage, 2));
  ClearLineRows();
  GotoXY(1, 11);
  SetColour(2);
  WriteText(LineText.View());
  if (PracticeWordsOn) MarkFocusKeys();
  GotoXY(1, 12);
  SetColour(23);
  WriteText("_");
}

// Seconds since the start of play on row 2, from the tick counter (its
// 16-bit difference, so the hourly wrap does no harm).
void ShowElapsedTime() {
  SetColour(7);
  GotoXY(75, 2);
  uint16_t ticks = uint16_t(ReadTicks() - StartTick);
  ElapsedSeconds = Real48Multiply(fromDouble(ticks), SecondsPerTick);
  WriteText(FormatFixed(ElapsedSeconds, 5, 2));
}

// Each second's hits stack up from row 24 in that second's column, so a
// 25th hit within one second would fall off the screen and is not drawn.
void PlotHit(uint8_t key) {
  int16_t column = int16_t(71 - TimeLeft);
  int16_t row = int16_t(ScreenRows - SecondHits);
  if (row < 1 || column < 11 || column > 70) return;
  GotoXY(column, row);
  SetColour(uint8_t(TimeColour(TimeLeft) + 8));
  WriteText(std::string(1, char(key)));
}

// The key as typed replaces the marker, which moves one column on.
void JudgeHit(uint8_t key) {
  GotoXY(MarkerPos, 12);
  SetColour(7);
  WriteText(std::string(1, char(key)));
  GotoXY(int16_t(MarkerPos + 1), 12);
  SetColour(23);
  WriteText("_");
  MarkerPos = int16_t(MarkerPos + 1);
  Hits = int16_t(Hits + 1);
  SecondHits = int16_t(SecondHits + 1);
  PlotHit(key);
}

// The character that should have been typed is kept and shown; the marker
// stays where it is.
void JudgeMiss(uint8_t expected) {
  MissLetters.Append(expected);
  GotoXY(int16_t(54 + Misses), 1);
  SetColour(5);
  WriteText(std::string(1, char(expected)));
  Misses = int16_t(Misses + 1);
  MissBeep(SoundOn);
}

// Lap mark "(nnn): ss.ss" at every positive multiple of 100, on row
// score / 100 + 2; marks that would fall below row 25 are not drawn.
void WriteLapMark() {
  if (Score <= 0 || Score % 100 != 0) return;
  int16_t row = int16_t(Score / 100 + 2);
  if (row > ScreenRows) return;
  GotoXY(68, row);
  SetColour(7);
  std::string mark = "(";
  mark += IntText(Score, 3);
  mark += "):";
  std::string shown = FormatFixed(ElapsedSeconds, 6, 2);
  mark += shown;
  WriteText(mark);
  NoteLap(Score / 100, shown);
}

// Score, lap mark and status bar follow every key.
void ShowScore() {
  Score = int16_t(Hits - Misses);
  GotoXY(62, 4);
  ScoreColour(Score);
  DrawBigNumber(int16_t(Score < 0 ? -Score : Score));
  WriteLapMark();
  GotoXY(37, 1);
  SetColour(15);
  WriteText(IntText(Hits, 4) + "  MISS:");
  WriteText(IntText(Misses, 4) + "  ");
}

// A key is a hit, Escape or a miss; the score and status bar follow each.
void JudgeKey(uint8_t key) {
  uint8_t expected = LineText.At(MarkerPos);
  if (KeyMatches(key, expected)) {
    NoteHit(expected);
    JudgeHit(key);
  } else if (key == EscapeKey) {
    NoteEscape();
    EscapePressed = true;
  } else {
    NoteMiss(expected, key);
    JudgeMiss(expected);
  }
  ShowScore();
}

// The time of day alone decides the end, so a clock that reads less than
// StartSecond (set back, or past midnight) ends the game at once.
void UpdateTimeLeft() {
  if (EscapePressed) {
    TimeLeft = 0;
    return;
  }
  if (SecondsOfDay() < StartSecond) {
    NoteClockSetBack();
    TimeLeft = 0;
    return;
  }
  int32_t now = SecondsOfDay();
  if (now < StartSecond) {
    NoteClockSetBack();
    TimeLeft = 0;
    return;
  }
  TimeLeft = int16_t(GameSeconds - (now - StartSecond));
  if (TimeLeft < 0) TimeLeft = 0;
}

// The TIME counter is redrawn only when the seconds left change; a new
// second starts a new column of the graph.
void ShowTimeLeft() {
  if (TimeLeft != ShownTimeLeft) {
    SecondHits = 0;
    GotoXY(31, 4);
    SetColour(TimeColour(TimeLeft));
    DrawBigNumber(TimeLeft);
  }
  ShownTimeLeft = TimeLeft;
}

// One pass: a new line if needed, the elapsed time, at most one key, the
// seconds left.  The end conditions are tested after the whole pass.
void RunPass() {
  if (MarkerPos > LineLength) ShowNewLine();
  ShowElapsedTime();
  uint8_t key = PollKey();
  if (key != 0) JudgeKey(key);
  UpdateTimeLeft();
  ShowTimeLeft();
  if (GameMode == PlayMode::Race) RaceTick();
  if (GhostAsked) GhostTick();
}

}  // namespace

// Reset, screen and countdown, the two clocks and the midnight guard, then
// passes until the time is up, Escape or the 27th miss, then the end.
bool PlayGame() {
  ResetGame();
  DrawGameScreen();
  if (GhostAsked) ShowGhostAwaited();  // the ghost's title stands for the challenge's too
  else if (GameMode == PlayMode::Daily) ShowChallengeTitle();
  RunCountdown();
  StartTick = ReadTicks();
  StartSecond = SecondsOfDay();
  if (GameMode == PlayMode::Race) StartSecond = RaceStartSecondOfDay(StartSecond);
  GuardMidnight();
  NoteGameStart();
  if (GhostAsked) TakeGhost();
  do {
    RunPass();
  } while (TimeLeft > 0 && MissLetters.length < MaxMisses);
  NotePlayEnd();
  return FinishGame();
}

// Words are added while the line so far and the next word fit in 80
// characters, so that once its outer blanks are cut a line holds at most 79.
void BuildLine() {
  LineText.length = 0;
  String160 word;
  do {
    LineText.Append(word.View());
    LineText.Append(' ');
    word = RandomWord();
  } while (LineText.length + word.length <= LineWidth);
  String160 trimmed(LineText.View().substr(1, LineText.length - 2));
  LineText = trimmed;
}
