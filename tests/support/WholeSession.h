#pragma once
// A whole session of the game in a child process: a player named on the
// command line plays games, each ended by Escape as soon as the line shows,
// then sees the ranking and ends it with a key.

#include <functional>
#include <string>

#include "tests/support/ChildRun.h"

// The program as it starts: the machine, the start-up and member globals.
void FreshProgram();

// `name` plays `games` games with sound off; `prepare` runs first in the
// child (a user, a umask, an environment), false from it fails the run.
ChildRunResult PlaySession(const std::string& name, int games, const std::function<bool()>& prepare);
