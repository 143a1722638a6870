#pragma once
// keydash-stats from its start, on the platform's face alone: the folder of
// the game's files, the command line, the histories, then the pages on the
// screen or the text on standard output.

#include <string>
#include <vector>

// The whole program for `arguments` (argv[1..]): ends the process through
// ProcessExit with the status of RunStats (stats/StatsMain.h), 1 also when
// standard output cannot be written (a line on standard error says so), or
// from the pages as they end.  Never returns.
[[noreturn]] void KeydashStatsMain(const std::vector<std::string>& arguments);
