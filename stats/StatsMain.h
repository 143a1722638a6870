#pragma once
// The whole of keydash-stats as text, apart from the real standard output:
// reads the command line and the files of a directory and gives the text
// for standard output and standard error and the exit status:
//   0  shown (also: no history yet, or no game chosen), or the help text
//   1  a history exists (or was named with --log) but cannot be read
//   2  a bad command line (the usage on standard error)
// In the steps that the program's start shares: ReadStatsCommandLine, then
// OpenStoredFiles (history/StoredFiles.h), then ShowStatsText
// (stats/text/TextViews.h) or the pages.

#include <string>
#include <vector>

#include "stats/Options.h"
#include "stats/text/ViewLooks.h"

struct StatsRun {
  std::string directory = ".";  // the folder of the game's files: keydash.log and keydash.mem without --log
  ViewLooks looks;
};

int RunStats(const std::vector<std::string>& arguments, const StatsRun& run, std::string& out, std::string& err);

// The command line read into `options`; false with the problem and the
// usage in `err` (status 2).
bool ReadStatsCommandLine(const std::vector<std::string>& arguments, StatsOptions& options, std::string& err);
