#pragma once
// The whole of keydash-stats, apart from the real standard output: reads the
// command line and the files of a directory and gives the text for
// standard output and standard error and the exit status:
//   0  shown (also: no history yet, or no game chosen), or the help text
//   1  keydash.log exists but cannot be read
//   2  a bad command line (the usage on standard error)

#include <string>
#include <vector>

#include "stats/ViewLooks.h"

struct StatsRun {
  std::string directory = ".";  // where keydash.log and keydash.mem are
  ViewLooks looks;
};

int RunStats(const std::vector<std::string>& arguments, const StatsRun& run, std::string& out, std::string& err);
