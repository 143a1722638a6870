#pragma once
// The PC keyboard: a type-ahead queue of 8-bit codes.  Keys without a code
// are queued as 0 followed by their PC scan code (F1 59, Up 72, Page Down 81,
// ...).  Typed Unicode characters are queued as their code page 437 code;
// those without one are dropped.  The real bridge fills the queue from the
// terminal inside Idle(); the virtual one from the test's script.

#include <cstdint>

// Number of codes waiting.
int KeyboardWaiting();
// Take the next code from the queue; 0 when it is empty (DOS function 06h:
// a queued 0 of a two-code key reads as 0 too, so callers cannot tell).
uint8_t KeyboardTake();
// The next code taken from the queue; when none is waiting, Idle() once
// (the screen shown, a sleep to the next key, tick or second) and then the
// key that ended the sleep, or 0, so a busy loop that polls keeps its
// timing without burning a core.
uint8_t KeyboardPoll();
// Discard everything typed ahead, also what the terminal still holds.
void KeyboardFlush();
// Put a code at the end of the queue (used by the bridges).
void KeyboardQueue(uint8_t code);
// Discard what the bridge has not yet queued (the terminal's own input);
// each bridge defines it.
void KeyboardFlushBridge();
