#pragma once
// Options and name argument of the command line, read at start-up.

#include <cstdint>

#include "platform/ShortString.h"

extern bool SoundOn;              // false after -s: every sound does nothing
extern bool MonoDisplay;          // true after -m: SetColour's monochrome rule
extern uint8_t SavedVideoMode;    // display mode found at start; every exit restores it
extern int16_t NameArgCount;      // non-option arguments; above 0 skips title and prompts
extern String255 TypedName;       // the player name as typed or given, never a control code

// What the command line asks for.
enum class CommandLineResult { Play, Help };
// Read the arguments (argv[1..]) into the globals above, each converted from
// the terminal's character set as typed keys are (characters without a code
// and control codes dropped) and cut to 16 characters.  Stops at the first
// unrecognised option and answers Help.
CommandLineResult ReadCommandLine(int argc, const char* const* argv);

// The program: start-up, then the play flow.  Never returns: every path
// ends in an exit (in virtual time, the end of the run).
[[noreturn]] void KeydashMain(int argc, const char* const* argv);
