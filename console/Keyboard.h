#pragma once
// Keyboard polling and the single-key prompts.

#include <cstdint>

#include "platform/ShortString.h"

// The next waiting key, removed from the type-ahead queue, without echo;
// 0 when none is waiting.  Never waits for a key (it may Idle() first).
uint8_t PollKey();
// Discard every key typed ahead.
void FlushKeys();
// Discard keys typed ahead, wait for one key and echo its character at the
// display cursor.  Ctrl-C ends the process with exit code 255.
void WaitKey();
// True when the codes are equal once bit 5 is set in both.
bool KeyMatches(uint8_t typed, uint8_t expected);
// Wait for Y or N (either case) after discarding keys typed ahead.
bool AskYesNo();
// "OK? (Yes/No/Quit)" on row 17: true for Yes, false for No; Escape, Q or q
// end the program through ProgramExit(mode, 0).
bool AskOkYesNoQuit(uint8_t mode);
// Read one line with echo at the display cursor: printable keys are echoed,
// Backspace takes back the last character, Enter ends the line, characters
// past 255 are dropped, Ctrl-C ends the process with exit code 255.
void ReadLine(String255& line);
