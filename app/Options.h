#pragma once
// Options and name argument of the command line, read at start-up.  The
// options set the settings of the layers that read them: SoundOn
// (game/GameLoop.h) and MonoDisplay (console/TextScreen.h).

#include <cstdint>

#include "platform/ShortString.h"

extern int16_t NameArgCount;  // non-option arguments; above 0 skips title and prompts
extern String255 TypedName;   // the player name as typed or given, never a control code
extern bool RaceOption;       // -r: every game is a race in the folder's lobby (app/RaceFlow.h)
extern bool DailyOption;      // -d: every game is the challenge of the day (game/DailyChallenge.h)
extern bool PracticeOption;   // -p: every minute is a practice minute (app/PracticeFlow.h)

// What the command line asks for.
enum class CommandLineResult { Play, Help };
// Read the arguments (argv[1..]) into the settings, each converted from
// the terminal's character set as typed keys are (characters without a code
// and control codes dropped) and cut to 16 characters.  Stops at the first
// unrecognised option and answers Help; so does a race asked for with -g,
// -d or -p (a race has its own racers and its own lines, and is ranked,
// which a practice minute is not), and -p with -g or -d (a practice minute
// draws its own words and races nobody).  -g sets GhostAsked (game/Ghost.h).
CommandLineResult ReadCommandLine(int argc, const char* const* argv);
