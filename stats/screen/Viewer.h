#pragma once
// The full-screen keydash-stats: five pages of one player's history and the
// club's, drawn into the game's video memory in the game's colours and
// shown by its presenter; keys from its keyboard queue.  The figures every
// page shows are computed once, when the history is read or another player
// is chosen, so a page is drawn from them alone.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ShortString.h"
#include "stats/Bests.h"
#include "stats/Board.h"
#include "stats/Figures.h"
#include "stats/HistoryReader.h"
#include "stats/KeyMap.h"
#include "stats/MissedWords.h"
#include "stats/Options.h"

// The pages, in the order of their keys 1 to 5.
enum ViewerPage { ProgressPage, KeysPage, MinutePage, WordsPage, ClubPage, ViewerPageCount };
extern const char* const ViewerPageNames[ViewerPageCount];

extern int CurrentPage;      // the page on the screen
extern bool KeyListShown;    // the list of keys (?) over the page
extern std::string ViewerNotice;  // one line on the Club page: a name without games, no history yet

extern History ViewerHistory;     // every game read
extern ClubBoards ViewerBoards;   // today's, this week's and the all-time board
extern int ClubCursor;            // the chosen line of the all-time board

// The player of pages 1 to 4 and the figures of that player's games.
extern bool PlayerChosen;
extern String8 PlayerName;
extern GameRun PlayerGames;          // oldest first
extern PersonalBests PlayerBests;
extern KeyTallies PlayerKeyTallies;
extern std::vector<RankedKey> PlayerWeakKeys;
extern MinuteCurve PlayerMinute;
extern double PlayerMeanMisses;      // misses a game, for the average minute's laps
extern std::vector<MissedWord> PlayerWords;
extern long PlayerWordMisses, PlayerDifferentWords;
extern int ChosenGame;               // index in PlayerGames shown on the Minute page

// The replay of the Minute page: the seconds shown so far, -1 when none runs.
extern int ReplaySecond;

// Load: the history and the boards on the day `today` (a day number).
void LoadViewerHistory(History history, int today);
// Choose the player of pages 1 to 4 (no games: no player) and compute the figures.
void ChoosePlayer(const String8& name);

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

// Everything before the screen opens: takes the history read, computes the
// boards and the figures of the player NAME (when `named`; else, or when
// NAME has no games, of the top of the all-time board) and chooses the
// first page: Progress for NAME, else the Club.
void OpenViewer(History history, bool named, const std::string& name);
// keydash-stats on the screen, the options read and the history with them:
// opens the screen, runs until q or Escape and ends the program through
// ProgramExit (never returns).
[[noreturn]] void RunViewer(History history, const StatsOptions& options);
