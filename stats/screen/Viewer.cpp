// The viewer's state, its figures computed once, its keys and its run.

#include "stats/Viewer.h"

#include <utility>

#include "console/TextScreen.h"
#include "platform/Clock.h"
#include "platform/Exit.h"
#include "platform/Idle.h"
#include "platform/Keyboard.h"
#include "platform/Process.h"
#include "platform/Video.h"
#include "stats/DateAxis.h"
#include "stats/PlayerNames.h"

const char* const ViewerPageNames[ViewerPageCount] = {"Progress", "Keys", "Minute", "Words", "Club"};

int CurrentPage = ClubPage;
bool KeyListShown = false;
std::string ViewerNotice;
History ViewerHistory;
ClubBoards ViewerBoards;
int ClubCursor = 0;
bool PlayerChosen = false;
String8 PlayerName;
GameRun PlayerGames;
PersonalBests PlayerBests;
KeyTallies PlayerKeyTallies{};
std::vector<RankedKey> PlayerWeakKeys;
MinuteCurve PlayerMinute;
double PlayerMeanMisses = 0;
std::vector<MissedWord> PlayerWords;
long PlayerWordMisses = 0, PlayerDifferentWords = 0;
int ChosenGame = 0;

// The words and keys the pages have room for.
static constexpr size_t WordsShown = 18;
static constexpr size_t KeysRanked = 12;

static constexpr int CtrlCKey = 3, BreakExitCode = 255;
static constexpr int TabKey = 9, EnterKey = 13, EscapeKey = 27, SpaceKey = 32;
static constexpr int ScanKey = 256;  // + the scan code of a key without a code
static constexpr int UpKey = ScanKey + 72, DownKey = ScanKey + 80, LeftKey = ScanKey + 75, RightKey = ScanKey + 77;
static constexpr int PageUpKey = ScanKey + 73, PageDownKey = ScanKey + 81, ShiftTabKey = ScanKey + 15;
static constexpr int HomeKey = ScanKey + 71, EndKey = ScanKey + 79;

void LoadViewerHistory(History history, int today) {
  ViewerHistory = std::move(history);
  ViewerBoards = ClubBoardsOf(ViewerHistory, today);
  ClubCursor = 0;
}

void ChoosePlayer(const String8& name) {
  StopReplay();
  PlayerGames.clear();
  for (const GameEntry& game : ViewerHistory.games)
    if (game.name == name) PlayerGames.push_back(&game);
  PlayerChosen = !PlayerGames.empty();
  PlayerName = name;
  if (!PlayerChosen) return;
  PlayerBests = PersonalBestsOf(PlayerGames);
  PlayerKeyTallies = KeyTalliesOf(PlayerGames);
  PlayerWeakKeys = RankedWeakKeys(PlayerKeyTallies, KeysRanked);
  PlayerMinute = AverageMinute(PlayerGames);
  long misses = 0;
  for (const GameEntry* game : PlayerGames) misses += game->misses;
  PlayerMeanMisses = double(misses) / double(PlayerGames.size());
  PlayerWords = MissedWordsOf(PlayerGames, WordsShown, PlayerWordMisses, PlayerDifferentWords);
  ChosenGame = int(PlayerGames.size()) - 1;
}

// Up and Down walk the games (or the board), the page keys a page further.
static void MoveChoice(int step) {
  if (CurrentPage == ClubPage) {
    int lines = int(ViewerBoards.allTime.size());
    ClubCursor = lines == 0 ? 0 : (ClubCursor + step < 0 ? 0 : ClubCursor + step >= lines ? lines - 1 : ClubCursor + step);
  } else if (CurrentPage == MinutePage && PlayerChosen) {
    int games = int(PlayerGames.size());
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
  else if (CurrentPage == ClubPage && key == EnterKey && !ViewerBoards.allTime.empty()) {
    ChoosePlayer(ViewerBoards.allTime[size_t(ClubCursor)].name);
    ShowPage(ProgressPage);
  } else if (CurrentPage == MinutePage && (key == SpaceKey || key == EnterKey) && PlayerChosen) {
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

void OpenViewer(History history, bool named, const std::string& name) {
  KeyListShown = false;
  ViewerNotice.clear();
  PlayerChosen = false;
  StopReplay();
  LoadViewerHistory(std::move(history), Today());
  CurrentPage = ClubPage;
  if (ViewerHistory.games.empty()) {
    ViewerNotice = "No history yet: keydash.log appears after the first game played here.";
  } else if (named) {
    NameArgument argument = GameNamesOfArgument(name);
    ChoosePlayer(argument.typed);
    if (!PlayerChosen) ChoosePlayer(argument.asBytes);
    if (PlayerChosen) CurrentPage = ProgressPage;
    else ViewerNotice = "No games of " + name + " in keydash.log.";
  }
  if (!PlayerChosen && !ViewerBoards.allTime.empty()) ChoosePlayer(ViewerBoards.allTime.front().name);
  for (size_t line = 0; line < ViewerBoards.allTime.size(); ++line)
    if (PlayerChosen && ViewerBoards.allTime[line].name == PlayerName) ClubCursor = int(line);
}

void RunViewer(History history, const StatsOptions& options) {
  ProcessInstallSignalHandlers();
  MonoDisplay = options.monochrome;
  OpenViewer(std::move(history), options.named, options.name);
  SavedVideoMode = GetVideoMode();
  SetVideoMode(TextVideoMode);
  SetCursorVisible(false);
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
