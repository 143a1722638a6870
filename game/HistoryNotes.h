#pragma once
// What the game loop notes for the history of games (history/HistoryAppend.h)
// while a game runs, into CurrentHistoryEntry.  Nothing here draws, waits or
// changes what the game does.

#include <cstdint>
#include <string_view>

// At the start of play, after the midnight guard: the entry emptied, the
// local date, StartSecond, the time zone's offset and GameMode noted, and
// the moment the minute's clock started (the change of the second that
// StartSecond names: the countdown's last, or a race's start).
void NoteGameStart();
// A hit where `expected` was due, in the second of the minute that TimeLeft
// gives (the speed graph's column).
void NoteHit(uint8_t expected);
// A miss where `expected` was due at MarkerPos of LineText, with its word,
// the key `typed` instead and the second of the minute it came in.
void NoteMiss(uint8_t expected, uint8_t typed);
// The lap mark of `hundreds` hundred points drawn with the time `shown`
// ("  14.92", as the mark shows it); a later mark of the same hundred
// takes its place, as it does on the screen.
void NoteLap(int hundreds, std::string_view shown);
// Escape: the whole seconds played so far.
void NoteEscape();
// The time of day fell below StartSecond: the game ends as if the time were
// up, after the seconds played so far.
void NoteClockSetBack();
// The pass that ended the game is over (the loop has ended): the moment
// play ended.
void NotePlayEnd();
// At the end of the game, before the result is recorded: how it ended, the
// seconds and milliseconds played and the miss rate.
void NoteGameEnd();
