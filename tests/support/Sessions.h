#pragma once
// Whole runs of the game in virtual time, as a player starts them from the
// shell: `keydash -s NAME`.

#include <functional>
#include <string>

#include "tests/support/ChildRun.h"

// A fresh program: the machine, the start-up and the member globals.
void FreshProgram();
// Make the next run the one of NAME from the command line who plays
// `games` games, each ended by Escape as soon as the line shows, then sees
// the ranking and ends it with a key (the service names "dumprec" and
// "loadrec" end the run at once: give 0 games).  Returns the program to
// run, in VirtualRun or in a child.
std::function<void()> SessionOf(const char* name, int games);
// The session of SessionOf(name, games) in a child process; `prepare` runs
// first in the child (a user, a umask, an environment), false from it fails
// the run.
ChildRunResult PlaySession(const std::string& name, int games, const std::function<bool()>& prepare);
