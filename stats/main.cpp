// keydash-stats: the history of KEYDASH games, on the game's own screen when
// standard input and output are a terminal, else as text on standard output.

#include <string>
#include <vector>

#include "stats/StatsStartUp.h"

int main(int argc, char** argv) { KeydashStatsMain(std::vector<std::string>(argv + 1, argv + argc)); }
