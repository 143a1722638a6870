#include "app/PlayFlow.h"

#include "app/Options.h"
#include "app/PracticeFlow.h"
#include "app/RaceFlow.h"
#include "app/RankingScreen.h"
#include "app/ServiceModes.h"
#include "console/Keyboard.h"
#include "console/TextScreen.h"
#include "console/TitleScreen.h"
#include "game/DailyChallenge.h"
#include "game/GameLoop.h"
#include "game/Ghost.h"
#include "game/PlayMode.h"
#include "game/PlayerHistoryRead.h"
#include "game/RandomWord.h"
#include "platform/Exit.h"
#include "platform/Video.h"
#include "records/MemberFile.h"
#include "records/PlayerName.h"
#include "records/Statistics.h"
#include "timesound/Clocks.h"

void NormalisePlayerName() { CurrentMember.name = PlayerNameOf(TypedName.View()); }

// The title screen and the name prompt; the cursor shows only while the
// name is typed.
static void AskPlayerName() {
  ShowTitleScreen();
  SetColour(7);
  GotoXY(28, 13);
  WriteStandardOutput("Your Name? ");
  SetCursorVisible(true);
  ReadLine(TypedName);
  SetCursorVisible(false);
}

// A known member is greeted with the title of the best score stored.
static void GreetPlayer() {
  GotoXY(28, 15);
  SetColour(7);
  if (MemberFound) {
    WriteText(CurrentMember.name.View());
    WriteText(" : ");
    SetColour(static_cast<uint8_t>(RankColour(CurrentMember.bestScore) + 8));
    WriteText(RankTitle(CurrentMember.bestScore).View());
  } else {
    WriteStandardOutput(std::string(CurrentMember.name.View()) + " : New Entry\n");
  }
}

// Until the player confirms (or comes from the command line): asks the name,
// runs a service mode for the two service names, looks the player up.
static void FindConfirmedPlayer() {
  for (;;) {
    ClearScreen();
    MemberFound = false;
    if (NameArgCount == 0) AskPlayerName();
    NormalisePlayerName();
    OpenMemberFile();
    if (CurrentMember.name == "DUMPREC ") ExportMembers();
    if (CurrentMember.name == "LOADREC ") ImportMembers();
    FindMember();
    GreetPlayer();
    if (NameArgCount > 0 || AskOkYesNoQuit(SavedVideoMode)) return;
  }
}

// A game as the options ask: with -d the day's lines, kept as the day's
// challenge; with -g a ghost beside it.  Without either, the game as ever.
static bool PlayGameAsAsked() {
  if (!DailyOption && !GhostAsked) return PlayGame();
  ChallengeDay = ClockHostDay();
  if (DailyOption) {
    GameMode = PlayMode::Daily;
    BeginChallengeLines();
  }
  if (GhostAsked) StartPlayerHistoryRead(CurrentMember.name);
  bool again = PlayGame();
  EndSharedWords();
  GameMode = PlayMode::Ordinary;
  return again;
}

void RunPlayFlow() {
  FindConfirmedPlayer();
  if (RaceOption) {
    RunRaces();
  } else if (PracticeOption) {
    RunPractice();
  } else {
    do {
      BeginGameRecord(DateStamp());
    } while (PlayGameAsAsked());
  }
  WriteRanking();
  WaitKey();
  ProgramExit(SavedVideoMode, 0);
}
