#pragma once
// The program: start-up, then the play flow.

// Seed the word pick, read the command line (the help text and exit code 1
// for an unrecognised option), start the sound (not in an ssh session unless
// KEYDASH_SOUND=on: the game there is silent and says why after the
// hand-back), save the display mode and
// switch to the 80x25 screen with the cursor hidden, then the play flow.
// Never returns: every path ends in an exit (in virtual time, the end of
// the run).
[[noreturn]] void KeydashMain(int argc, const char* const* argv);
