#pragma once
// The end of a game (game/GameLoop.h holds its figures).

#include <cstdint>

// The game recorded: its result added to the player's record
// (RecordGameResult) and its line appended to the history
// (AppendGameToHistory, CurrentHistoryEntry), both under one lock of the
// member file.
void RecordGame(int16_t hits, int16_t misses, int16_t score);

// A practice minute's line appended to the history (AppendGameToHistory)
// under the member file's lock; the member file is not written.
void RecordPractice(int16_t hits, int16_t misses, int16_t score);

// "**.**", the warble, the result line, the record, the rank and its
// fanfare (in a practice minute, how its focus key went), then
// "Try again? (Y/N)"; true for Y.  Called by PlayGame once
// the loop is over.
bool FinishGame();
