#pragma once
// One game from start to finish: the reset, the game screen and countdown,
// the two clocks, the midnight guard, the polling loop that judges every
// key, and the end-of-game screen.  One game at a time; PlayGame sets every
// variable below at its start (the clock bases right after the countdown).

#include <cstdint>

#include "platform/ShortString.h"
#include "records/Real48.h"

// Set at start-up, false after -s: every sound of the game does nothing.
extern bool SoundOn;

extern int16_t Hits;            // keys that matched the expected character
extern int16_t Misses;          // keys that did not (Escape is not counted)
extern int16_t Score;           // Hits - Misses, recomputed after every key
extern int16_t Stage;           // lines shown so far (the status bar's STAGE)
extern int16_t TimeLeft;        // whole seconds left, recomputed every pass
extern int16_t ShownTimeLeft;   // the seconds the TIME counter shows
extern String80 MissLetters;    // expected characters of all misses, in order
extern bool EscapePressed;      // Escape was pressed: the game ends this pass
extern String160 LineText;      // the line of words being typed
extern int16_t LineLength;      // length of LineText
extern int16_t MarkerPos;       // 1-based position of the next expected character
extern int16_t SecondHits;      // hits since the time left last changed
extern uint16_t StartTick;      // ReadTicks at the start of play (elapsed time)
extern int32_t StartSecond;     // SecondsOfDay at the start of play (time left)
extern Real48 ElapsedSeconds;   // seconds since StartTick, recomputed every pass
extern Real48 MissRate;         // misses among all keys in percent, set at the end

// Misses that end a game (the expected letters then fill row 1 from 54 to 80).
constexpr int MaxMisses = 27;
// A game that would start at this second of the day or later (23:58:00) is
// refused: it could not end before midnight.
constexpr int32_t LastStartSecond = 86280;

// One game, called by the play flow after BeginGameRecord (a practice
// minute, GameMode Practice: after StartPlayerHistoryRead, and with no
// record begun).  Runs for 60 seconds of the time of day, or until Escape
// or the 27th miss; then records the result (RecordGameResult; a practice
// minute its history line alone), shows the score, the miss rate, a new
// record and the rank (a practice minute: how its focus key went), and
// asks "Try again? (Y/N)": true for Y.  Reads
// SoundOn and CurrentMember.name.  A game that would start at 23:58:00 or
// later ends the program with exit code 1 after a key (the record written
// by BeginGameRecord stays as it is); a failed file operation ends it with
// the run-time error report.
bool PlayGame();
// Fill LineText with a new line of random words, one blank between two:
// 64 to 79 characters, no blank in front or at the end.
void BuildLine();