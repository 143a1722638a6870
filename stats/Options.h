#pragma once
// The command line of keydash-stats:
//   keydash-stats [--since DATE] [--last N] [--csv] [NAME]
//   keydash-stats --help

#include <string>
#include <vector>

struct StatsOptions {
  bool help = false;      // --help: the help text, nothing else
  bool csv = false;       // --csv: the chosen games as CSV lines
  bool named = false;     // a NAME was given: that player's view
  std::string name;       // NAME as given
  std::string since;      // --since: "YYYY-MM-DD", empty for all
  long last = 0;          // --last: the latest N games, 0 for all
  bool monochrome = false;  // -m: the screen pages in the monochrome looks
};

// Reads argv[1..] (given without the program's name).  False with the
// reason in `problem` for an unknown option, a missing or malformed value
// (DATE not a calendar date YYYY-MM-DD, N not a whole number from 1), or
// a second NAME.  "--" ends the options; --opt=VALUE works as --opt VALUE.
bool ReadStatsOptions(const std::vector<std::string>& arguments, StatsOptions& options, std::string& problem);

// The usage line, and the help text that --help prints.
extern const char* const StatsUsage;
extern const char* const StatsHelp;
