// The viewer's state, its figures computed once, its keys and its run.

#include "stats/screen/Viewer.h"

#include <utility>
#include <vector>

#include "console/TextScreen.h"
#include "platform/Clock.h"
#include "platform/Exit.h"
#include "platform/Idle.h"
#include "platform/Keyboard.h"
#include "platform/Process.h"
#include "platform/Video.h"
#include "history/HistoryReading.h"
#include "history/Calendar.h"
#include "history/PlayerNames.h"

const char* const ViewerPageNames[ViewerPageCount] = {"Progress", "Keys", "Minute", "Words", "Club"};

int CurrentPage = ClubPage;
bool KeyListShown = false;
std::string ViewerNotice;
StoredFiles ViewerFiles;
ClubBoards ViewerBoards;
PlayerFigures ViewerPlayer;
int ChosenGame = 0;

static constexpr int CtrlCKey = 3, BreakExitCode = 255;
static constexpr int TabKey = 9, EnterKey = 13, EscapeKey = 27, SpaceKey = 32;
static constexpr int ScanKey = 256;  // + the scan code of a key without a code
static constexpr int UpKey = ScanKey + 72, DownKey = ScanKey + 80, LeftKey = ScanKey + 75, RightKey = ScanKey + 77;
static constexpr int PageUpKey = ScanKey + 73, PageDownKey = ScanKey + 81, ShiftTabKey = ScanKey + 15;
static constexpr int HomeKey = ScanKey + 71, EndKey = ScanKey + 79;

bool PlayerChosen() { return !ViewerPlayer.games.empty(); }

// The figures of the games read, whose first game names the player.
static void ShowPlayer(const String8& name, std::vector<GameEntry> games) {
  StopReplay();
  ViewerPlayer = PlayerFiguresOf(name, std::move(games));
  ChosenGame = int(ViewerPlayer.games.size()) - 1;
}

void ChoosePlayer(const String8& name) {
  NameArgument exactly{name, name};
  HistoryReading reading;
  StartReading(reading, ViewerFiles, GameParts::WholeOfChosen, exactly, false);
  std::vector<GameEntry> games;
  GameEntry game;
  while (NextGame(reading, game))
    if (game.name == name) games.push_back(game);
  ShowPlayer(name, std::move(games));
}

// Up and Down walk the games (or the board), the page keys a page further.
static void MoveChoice(int step) {
  if (CurrentPage == ClubPage) {
    MoveClubCursor(step);
  } else if (CurrentPage == MinutePage && PlayerChosen()) {
    int games = int(ViewerPlayer.games.size());
    int next = ChosenGame + step;
    ChosenGame = next < 0 ? 0 : next >= games ? games - 1 : next;
    StopReplay();
  }
}

static void ShowPage(int page) {
  StopReplay();
  CurrentPage = (page + ViewerPageCount) % ViewerPageCount;
}

bool ViewerKey(int key) {
  if (key == 'q' || key == 'Q' || key == EscapeKey) return false;
  if (KeyListShown) {  // any other key only closes the list
    KeyListShown = false;
    return true;
  }
  if (key == '?') KeyListShown = true;
  else if (key == TabKey || key == RightKey) ShowPage(CurrentPage + 1);
  else if (key == ShiftTabKey || key == LeftKey) ShowPage(CurrentPage - 1);
  else if (key >= '1' && key <= '5') ShowPage(key - '1');
  else if (key == UpKey) MoveChoice(-1);
  else if (key == DownKey) MoveChoice(1);
  else if (key == PageUpKey) MoveChoice(-10);
  else if (key == PageDownKey) MoveChoice(10);
  else if (key == HomeKey) MoveChoice(-1000000);
  else if (key == EndKey) MoveChoice(1000000);
  else if (CurrentPage == ClubPage && key == EnterKey) {
    if (OpenClubChoice()) ShowPage(ProgressPage);
  } else if (CurrentPage == ClubPage && (key == 'r' || key == 'R')) {
    ToggleClubRaces();
  } else if (CurrentPage == MinutePage && (key == SpaceKey || key == EnterKey) && PlayerChosen()) {
    if (ReplaySecond >= 0) StopReplay();
    else StartReplay();
  }
  return true;
}

// The next key, without waiting when none is there: -1 for none.
static int TakeKey() {
  if (KeyboardWaiting() == 0) return -1;
  int code = KeyboardTake();
  if (code == 0 && KeyboardWaiting() > 0) return ScanKey + KeyboardTake();
  return code;
}

static int Today() {
  ClockDate date = ClockToday();
  return DayNumberOf(date.year, date.month, date.day);
}

// The boards of every game read, and the games of the player NAME (of
// either name the argument stands for, the one typed first), in one
// reading.
static void ReadBoardsAndPlayer(bool named, const std::string& name, int today) {
  NameArgument argument = GameNamesOfArgument(name);
  HistoryReading reading;
  StartReading(reading, ViewerFiles, named ? GameParts::WholeOfChosen : GameParts::Counts, argument, false);
  BoardTallies tallies;
  StartBoards(tallies, today);
  std::vector<GameEntry> typed, asBytes;
  GameEntry game;
  while (NextGame(reading, game)) {
    AddBoardGame(tallies, game);
    if (!named) continue;
    if (game.name == argument.typed) typed.push_back(game);
    else if (game.name == argument.asBytes) asBytes.push_back(game);
  }
  ViewerBoards = ClubBoardsOf(tallies, ViewerFiles.members);
  if (!typed.empty()) ShowPlayer(argument.typed, std::move(typed));
  else if (!asBytes.empty()) ShowPlayer(argument.asBytes, std::move(asBytes));
}

void OpenViewer(StoredFiles files, bool named, const std::string& name, int today) {
  KeyListShown = false;
  ViewerNotice.clear();
  ViewerPlayer = PlayerFigures();
  StopReplay();
  CloseStoredFiles(ViewerFiles);
  ViewerFiles = std::move(files);
  ReadBoardsAndPlayer(named, name, today);
  CurrentPage = ClubPage;
  if (ViewerBoards.games + ViewerBoards.offBoards == 0) {
    ViewerNotice = "No history yet: keydash.log appears after the first game played here.";
  } else if (named) {
    if (PlayerChosen()) CurrentPage = ProgressPage;
    else ViewerNotice = "No games of " + name + " in keydash.log.";
  }
  PlaceClubCursorOn(ViewerPlayer.name);
}

void ChooseFirstPlayer() {
  if (PlayerChosen() || ViewerBoards.allTime.empty()) return;
  ChoosePlayer(ViewerBoards.allTime.front().name);
  PlaceClubCursorOn(ViewerPlayer.name);
}

void RunViewer(StoredFiles& files, const StatsOptions& options) {
  ProcessInstallSignalHandlers();
  MonoDisplay = options.monochrome;
  OpenViewer(std::move(files), options.named, options.name, Today());
  SavedVideoMode = GetVideoMode();
  SetVideoMode(TextVideoMode);
  SetCursorVisible(false);
  DrawViewerScreen();
  ChooseFirstPlayer();  // the Club page shows meanwhile; its header names the player once he is read
  DrawViewerScreen();
  for (;;) {
    int key = TakeKey();
    if (key < 0) {
      if (ReplaySecond >= 0 && AdvanceReplay()) DrawViewerScreen();
      Idle();
      continue;
    }
    if (key == CtrlCKey) ProgramExit(SavedVideoMode, BreakExitCode);  // the console's break, as in the game
    if (!ViewerKey(key)) ProgramExit(SavedVideoMode, 0);
    DrawViewerScreen();
  }
}
