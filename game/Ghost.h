#pragma once
// A ghost on the game screen: a recorded minute (history/figures/Ghosts.h)
// run beside the player's.
//   row 1, columns 1..20   in place of the title: whose ghost runs and its
//                          score, or why none runs
//   row 10, columns 1..10  the player's hits so far against the ghost's at
//                          this moment: "ahead   12", "behind   5",
//                          "level"; right above the start of the line of
//                          words, where neither the graph (columns 11..70)
//                          nor a lap mark (68..79) ever comes
//   the speed graph        the ghost's hits of each second as a small
//                          square (code 254) in that second's column, row
//                          25 - hits, drawn as the second begins; the
//                          player's own points write over it, so a square
//                          left standing is a second the ghost was faster
//   row 10 at the end      one line, centred: ahead of or behind the
//                          ghost's score, by how many points
// Nothing here changes what the game records.

#include <string>

#include "history/figures/Ghosts.h"

// Why no ghost runs, when none does.
enum class GhostAbsence { None, NoGame, NoneToday, Unreadable };

extern bool GhostAsked;          // -g: the play flow finds a ghost before each game
extern GhostMinute Ghost;        // the minute that runs, when Ghost.found
extern GhostAbsence NoGhostWhy;  // why none runs, when it does not

// The 20 columns of row 1 in place of the title, in a game with -g.
std::string GhostTitle();
// Drawn once the game screen is, while the countdown reads the history:
// " GHOST" alone in place of the title.
void ShowGhostAwaited();
// At the start of play, once the countdown has read the history
// (game/PlayerHistoryRead.h): the ghost taken from it (the player's best
// ranked game, or in the challenge of the day the day's best challenge), or why
// none runs, on row 1.  A history that could not be read is said once on
// standard error after the terminal is handed back.
void TakeGhost();
// Called at the start of play and after every pass of the game loop: the
// square of a new second, the readout when it changed.
void GhostTick();
// The end's line, in place of the readout, before "Try again? (Y/N)".
void ShowGhostEnd();
// The end's line as words: "12 points ahead of your best game (275)".
std::string GhostEndText(int score);
// The readout of a difference of hits: "ahead   12", "behind   5", "level"
// (at most 999 either way), ten columns.
std::string GhostGapText(int gap);
