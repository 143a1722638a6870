#pragma once
// The full-screen keydash-stats: five pages of one player's history and the
// club's, drawn into the game's video memory in the game's colours and
// shown by its presenter; keys from its keyboard queue.  The figures every
// page shows are computed once, when the histories are read (the boards)
// or a player is chosen (his figures, with his games), so a page is drawn
// from them alone.

#include <string>

#include "history/StoredFiles.h"
#include "history/figures/Boards.h"
#include "history/figures/Choice.h"
#include "history/figures/PlayerFigures.h"
#include "stats/Options.h"

// The pages, in the order of their keys 1 to 5.
enum ViewerPage { ProgressPage, KeysPage, MinutePage, WordsPage, ClubPage, ViewerPageCount };
extern const char* const ViewerPageNames[ViewerPageCount];

extern int CurrentPage;           // the page on the screen
extern bool KeyListShown;         // the list of keys (?) over the page
extern std::string ViewerNotice;  // one line on the Club page: a name without games, no history yet

extern StoredFiles ViewerFiles;   // the histories, open, read again for a player chosen
extern GameChoice ViewerChoice;   // --since and --last: the games of every page, the boards too
                                  // (history/figures/Choice.h), named in the header
extern ClubBoards ViewerBoards;   // the club's boards and races

// The Club page: its four boards, the all-time, today's, this week's and
// today's challenge's, in the order the cursor runs through them.
constexpr int ClubBoardCount = 4;
extern int ClubCursor;                       // the chosen line, counted through the boards in turn
extern int ClubFirstLines[ClubBoardCount];   // the first line each board shows
extern bool ClubRacesShown;                  // the race results in place of the boards
extern int RaceCursor;                       // the chosen race (0: the newest)
extern int RaceFirstShown;                   // the first race shown

extern PlayerFigures ViewerPlayer;  // the player of pages 1 to 4, his games and figures (none: no games)
extern int ChosenGame;              // the game of ViewerPlayer.games the Minute page shows
extern int WordsTop;                // the first of ViewerPlayer.words the Words page shows
constexpr int WordRows = 18;       // the words the Words page shows at once

// The replay of the Minute page: the seconds shown so far, -1 when none runs.
extern int ReplaySecond;
// The result of the replay that ran to its end, shown until a key ("" for none).
extern std::string ReplayResult;

// Whether pages 1 to 4 have a player to show.
bool PlayerChosen();
// A page of the player with nothing to draw says so on row 3 and answers
// true: no player chosen, or with `scoresNeeded` one who has only
// practised (Progress and Minute show scores).
bool DrawNothingToShow(bool scoresNeeded);
// The player's best game by score; only while he has games that count for
// the scores (ViewerPlayer.scored not empty).
const GameEntry& BestScoredGame();
// Choose the player of pages 1 to 4: his games of ViewerChoice read from
// ViewerFiles and his figures computed (no games: no player).
void ChoosePlayer(const String8& name);

// The Club page's keys: the cursor moved `step` lines on through the
// boards (back when negative; the race list's entries when it shows),
// never past the first or the last line, every board's window following.
void MoveClubCursor(int step);
// The player of the cursor's line (none when the boards are empty).
String8 ClubChosenName();
// The cursor on `name`'s all-time line (the first line when he has none),
// every window from its top, the boards shown.
void PlaceClubCursorOn(const String8& name);
// Enter: the cursor's player chosen (ChoosePlayer); false when there is
// none to choose (the boards empty, or the races shown).
bool OpenClubChoice();
// r: the race results in place of the boards, and back.
void ToggleClubRaces();
// The widths of the boards' growing columns, taken once ViewerBoards is
// read, so that a frame does not measure every line again.
void MeasureClubBoards();

// Draw the whole screen: header, the current page, footer, key list.
void DrawViewerScreen();
// One page each, between the header and the footer (rows 2 to 23).
void DrawProgressPage();
void DrawKeysPage();
void DrawMinutePage();
void DrawWordsPage();
void DrawClubPage();

// The replay: start it, and bring it to the time since it started (the
// platform's tick clock): true when the page is to be drawn anew; once the
// whole minute has been shown the replay is over (ReplaySecond -1).
void StartReplay();
bool AdvanceReplay();
void StopReplay();

// Act on one key (codes as the keyboard queues them; keys without a code
// as 256 + scan code); false when the key ends the program.
bool ViewerKey(int key);

// Before the screen opens: the boards of the day `today` (a day number) and
// NAME's games read in one reading of `files`, both of the games the
// options choose, and the first page chosen (Progress for NAME, else the
// Club).
void OpenViewer(StoredFiles files, const StatsOptions& options, int today);
// Without a player yet (no NAME, or NAME without games): the top of the
// all-time board chosen, once the first page shows.
void ChooseFirstPlayer();
// keydash-stats on the screen, the options read and the files opened:
// opens the screen, runs until q or Escape and ends the program through
// ProgramExit (never returns).
[[noreturn]] void RunViewer(StoredFiles& files, const StatsOptions& options);
