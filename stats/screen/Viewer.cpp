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
#include "stats/TextHelpers.h"
#include "stats/screen/ScreenText.h"

const char* const ViewerPageNames[ViewerPageCount] = {"Progress", "Keys", "Minute", "Words", "Club"};

int CurrentPage = ClubPage;
bool KeyListShown = false;
std::string ViewerNotice;
StoredFiles ViewerFiles;
GameChoice ViewerChoice;
ClubBoards ViewerBoards;
PlayerFigures ViewerPlayer;
int ChosenGame = 0;
int WordsTop = 0;

static constexpr int CtrlCKey = 3, BreakExitCode = 255;
static constexpr int TabKey = 9, EnterKey = 13, EscapeKey = 27, SpaceKey = 32;
static constexpr int ScanKey = 256;  // + the scan code of a key without a code
static constexpr int UpKey = ScanKey + 72, DownKey = ScanKey + 80, LeftKey = ScanKey + 75, RightKey = ScanKey + 77;
static constexpr int PageUpKey = ScanKey + 73, PageDownKey = ScanKey + 81, ShiftTabKey = ScanKey + 15;
static constexpr int HomeKey = ScanKey + 71, EndKey = ScanKey + 79;

bool PlayerChosen() { return !ViewerPlayer.games.empty(); }

bool DrawNothingToShow(bool scoresNeeded) {
  if (!PlayerChosen()) {
    PutText(3, 3, PlainColour, "No games to show.");
    return true;
  }
  if (scoresNeeded && ViewerPlayer.scored.empty()) {
    PutText(3, 3, PlainColour, "Only practice so far: the scores come with the first game.");
    return true;
  }
  return false;
}

const GameEntry& BestScoredGame() { return ViewerPlayer.games[ViewerPlayer.bests.bestScore]; }

// The figures of the games read, whose first game names the player.
static void ShowPlayer(const String8& name, std::vector<GameEntry> games) {
  StopReplay();
  ViewerPlayer = PlayerFiguresOf(name, std::move(games));
  ChosenGame = int(ViewerPlayer.games.size()) - 1;
  WordsTop = 0;
}

void ChoosePlayer(const String8& name) {
  NameArgument exactly{name, name};
  HistoryReading reading;
  StartReading(reading, ViewerFiles, GameParts::WholeOfChosen, exactly, false);
  std::vector<GameEntry> games;
  GameEntry game;
  while (NextGame(reading, game))
    if (game.name == name && StartedSince(ViewerChoice, game)) KeepLatest(games, game, ViewerChoice.last);
  KeepOnlyLatest(games, ViewerChoice.last);
  ShowPlayer(name, std::move(games));
}

// A step of `step` from `at` within 0 .. count - 1 (0 for none).
static int Stepped(int at, int step, int count) {
  long next = long(at) + step;
  return count <= 0 || next < 0 ? 0 : next >= count ? count - 1 : int(next);
}

// Up and Down walk the games (or the board, or the words), the page keys a page further.
static void MoveChoice(int step) {
  if (CurrentPage == ClubPage) {
    MoveClubCursor(step);
  } else if (CurrentPage == MinutePage && PlayerChosen()) {
    int games = int(ViewerPlayer.games.size());
    int next = ChosenGame + step;
    ChosenGame = next < 0 ? 0 : next >= games ? games - 1 : next;
    StopReplay();
  } else if (CurrentPage == WordsPage && PlayerChosen()) {
    int words = int(ViewerPlayer.words.size());
    WordsTop = Stepped(WordsTop, step, words - WordRows + 1);
  }
}

// How far the page keys go: a screen of the words, ten games or places.
static int PageStep() { return CurrentPage == WordsPage ? WordRows : 10; }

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
  ReplayResult.clear();  // a replay's result stays until a key
  if (key == '?') KeyListShown = true;
  else if (key == TabKey || key == RightKey) ShowPage(CurrentPage + 1);
  else if (key == ShiftTabKey || key == LeftKey) ShowPage(CurrentPage - 1);
  else if (key >= '1' && key <= '5') ShowPage(key - '1');
  else if (key == UpKey) MoveChoice(-1);
  else if (key == DownKey) MoveChoice(1);
  else if (key == PageUpKey) MoveChoice(-PageStep());
  else if (key == PageDownKey) MoveChoice(PageStep());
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

// The boards of every game read, and the chosen games of the player NAME
// (of either name the argument stands for, the one typed first), in one
// reading; the games read at all and the lines skipped, for a notice.
struct GamesRead {
  long games = 0;
  long skipped = 0;
};
static GamesRead ReadBoardsAndPlayer(bool named, const std::string& name, int today) {
  NameArgument argument = GameNamesOfArgument(name);
  HistoryReading reading;
  StartReading(reading, ViewerFiles, named ? GameParts::WholeOfChosen : GameParts::Counts, argument, false);
  BoardTallies tallies;
  StartBoards(tallies, today);
  std::vector<GameEntry> typed, asBytes;
  GameEntry game;
  GamesRead read;
  while (NextGame(reading, game)) {
    ++read.games;
    AddBoardGame(tallies, game);
    if (!named || !StartedSince(ViewerChoice, game)) continue;
    if (game.name == argument.typed) KeepLatest(typed, game, ViewerChoice.last);
    else if (game.name == argument.asBytes) KeepLatest(asBytes, game, ViewerChoice.last);
  }
  KeepOnlyLatest(typed, ViewerChoice.last);
  KeepOnlyLatest(asBytes, ViewerChoice.last);
  ViewerBoards = ClubBoardsOf(tallies, ViewerFiles.members);
  MeasureClubBoards();
  if (!typed.empty()) ShowPlayer(argument.typed, std::move(typed));
  else if (!asBytes.empty()) ShowPlayer(argument.asBytes, std::move(asBytes));
  read.skipped = reading.skippedLines;
  return read;
}

void OpenViewer(StoredFiles files, const StatsOptions& options, int today) {
  KeyListShown = false;
  ViewerChoice = options.choice;
  ViewerNotice.clear();
  ViewerPlayer = PlayerFigures();
  StopReplay();
  CloseStoredFiles(ViewerFiles);
  ViewerFiles = std::move(files);
  GamesRead read = ReadBoardsAndPlayer(options.named, options.name, today);
  CurrentPage = ClubPage;
  if (read.games == 0) {
    ViewerNotice = read.skipped > 0 ? NoGameReadNote(options) : NoHistoryNote(options, ViewerFiles.historyFound);
  } else if (options.named) {
    if (PlayerChosen()) CurrentPage = ProgressPage;
    else ViewerNotice = NoGamesNote(options);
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
  MonoDisplay = options.monochrome || NoColourAsked();  // NO_COLOR: the looks of -m
  OpenViewer(std::move(files), options, Today());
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
