// The end of a game: the result goes into the member file, and the screen
// shows the score, the miss rate, a new record and the rank with its
// fanfare before asking for another game.

#include <cstdint>
#include <string>

#include "console/Keyboard.h"
#include "console/TextScreen.h"
#include "game/GameEnd.h"
#include "game/GameLoop.h"
#include "game/GameScreen.h"
#include "game/Ghost.h"
#include "game/HistoryNotes.h"
#include "game/PlayMode.h"
#include "game/PracticeScreen.h"
#include "game/RaceResult.h"
#include "history/HistoryAppend.h"
#include "records/MemberFile.h"
#include "records/Real48.h"
#include "records/Statistics.h"
#include "timesound/Clocks.h"
#include "timesound/Effects.h"

namespace {

// Misses among all keys of the game, in percent (division first); 0 when
// no key was judged.
Real48 GameMissRate() {
  int32_t keys = int32_t(Hits) + int32_t(Misses);
  if (keys == 0) return Real48{};
  Real48 share = Real48Divide(fromDouble(Misses), fromDouble(keys));
  return Real48Multiply(share, fromDouble(100.0));
}

// "GAME OVER !  SCORE: nnnn  MISS-RATE: nn.n%" on row 11 from column 20,
// as standard-output text.
void ShowResultLine() {
  GotoXY(20, 11);
  SetColour(7);
  WriteStandardOutput("GAME OVER !  SCORE:" + IntText(Score, 4) + "  MISS-RATE:" + FormatFixed(MissRate, 5, 1) +
                      "%\n");
}

// Row 12, centred on the message and the title together: "New record!"
// (if any), " Your Rank : " and the title in its colour.
void ShowRank() {
  String16 title = RankTitle(Score);
  int length = RecordMessage.length + title.length;
  GotoXY(int16_t((65 - length) / 2 + 1), 12);
  SetColour(23);
  WriteText(RecordMessage.View());
  if (RecordMessage == "New record!") RecordWarble(SoundOn);
  SetColour(7);
  WriteText(" Your Rank : ");
  SetColour(uint8_t(RankColour(Score) + 8));
  WriteText(title.View());
}

}  // namespace

// The record first, then the line: a line never stands for a game the
// member file lost.
void RecordGame(int16_t hits, int16_t misses, int16_t score) {
  CheckedFile memberFile;
  RecordGameResult(memberFile, hits, misses, score);
  AppendGameToHistory(memberFile, hits, misses, score);
  FileClose(memberFile);
}

// A practice minute is no game of the member file: its line alone, under
// the member file's lock as every line.
void RecordPractice(int16_t hits, int16_t misses, int16_t score) {
  CheckedFile memberFile;
  OpenExistingMemberFileLocked(memberFile);
  AppendGameToHistory(memberFile, hits, misses, score);
  FileClose(memberFile);
}

// "**.**" and the warble, the record, the result, two changes of the second,
// the rank and its fanfare, then the question.
bool FinishGame() {
  SetColour(7);
  GotoXY(75, 2);
  WriteText("**.**");
  EndWarble(SoundOn);
  ClearLineRows();
  Score = int16_t(Hits - Misses);
  MissRate = GameMissRate();
  NoteGameEnd();
  bool practice = GameMode == PlayMode::Practice;
  if (practice) RecordPractice(Hits, Misses, Score);
  else RecordGame(Hits, Misses, Score);
  ShowResultLine();
  WaitNextSecond();
  WaitNextSecond();
  if (practice) {
    ShowPracticeOutcome();
  } else {
    ShowRank();
    PlayRankFanfare(SoundOn, Score);
  }
  if (GameMode == PlayMode::Race) return FinishRace();
  if (GhostAsked) ShowGhostEnd();
  GotoXY(32, 13);
  SetColour(23);
  WriteText("Try again? (Y/N)");
  GotoXY(38, 13);
  SetColour(7);
  return AskYesNo();
}
