#pragma once
// The end of a race's game, after the player's own end (his score, rank and
// fanfare): the others watched on the board until every racer has finished
// or is out, then the race's result on a screen of its own and "Try again?
// (Y/N)".  The result:
//   row 1        "RACE" and the time the race started
//   row 3        the headings, over each of two halves
//   rows 4..23   one racer a row, 20 in the left half, the rest in the
//                right: place (shared by equal scores; "-" for a racer
//                who is out), name, score, hits, misses and how his game
//                ended (time, escape, misses) or "out"; the player's own
//                row marked with an arrow (code 16) in front and in colour
//                20, as the ranking shows it
//   row 2        why the player's lane could not be written, if it could not
//   after them   "Try again? (Y/N)" from column 32, a blank row between
//                when there is room

// Called by FinishGame in a race in place of its question; true for Y.
bool FinishRace();
