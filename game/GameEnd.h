#pragma once
// The end of a game (game/GameLoop.h holds its figures).

// "**.**", the warble, the result line, the record, the rank and its
// fanfare, then "Try again? (Y/N)"; true for Y.  Called by PlayGame once
// the loop is over.
bool FinishGame();
