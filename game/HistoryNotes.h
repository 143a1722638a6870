#pragma once
// What the game loop notes for the history of games (history/HistoryAppend.h)
// while a game runs, into CurrentHistoryEntry.  Nothing here draws, waits or
// changes what the game does.

#include <cstdint>

// At the start of play, after the midnight guard: the entry emptied, the
// local date, StartSecond and the time zone's offset noted.
void NoteGameStart();
// A hit where `expected` was due, in the second of the minute that TimeLeft
// gives (the speed graph's column).
void NoteHit(uint8_t expected);
// A miss where `expected` was due at MarkerPos of LineText, with its word.
void NoteMiss(uint8_t expected);
// Escape: the whole seconds played so far.
void NoteEscape();
// The time of day fell below StartSecond: the game ends as if the time were
// up, after the seconds played so far.
void NoteClockSetBack();
// At the end of the game, before the result is recorded: how it ended, the
// seconds played and the miss rate.
void NoteGameEnd();
