#pragma once
// The play flow: who plays, the greeting and confirmation, the games, the
// ranking and the final exit.  Called once, at the end of start-up.

// Never returns: every path ends in ProgramExit, a run-time error or a break.
[[noreturn]] void RunPlayFlow();
// TypedName in upper case, cut or blank-filled to exactly 8 characters
// ("GUEST   " when that would be blank), into CurrentMember.name.
void NormalisePlayerName();
