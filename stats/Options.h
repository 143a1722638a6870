#pragma once
// The command line of keydash-stats:
//   keydash-stats [--text] [--full] [--csv] [--drill] [-m] [--since DATE]
//                 [--last N] [--log FILE]... [NAME]
//   keydash-stats --help

#include <string>
#include <vector>

#include "history/figures/Choice.h"

// What the program prints: the views (as pages on a terminal, as text when
// piped or asked), the chosen games as CSV, or the words to drill.
enum class StatsForm { Views, Text, Csv, Drill };

struct StatsOptions {
  bool help = false;       // --help: the help text, nothing else
  StatsForm form = StatsForm::Views;
  bool full = false;       // --full: the text views whole, not fitted to 80x24 (implies --text)
  bool monochrome = false;  // -m: no colours
  bool named = false;      // a NAME was given: that player's view
  std::string name;        // NAME as given
  GameChoice choice;       // --since DATE and --last N, for the text and the pages alike
  std::vector<std::string> logs;  // --log: the histories to read, in order; none: keydash.log
};

// Reads argv[1..] (given without the program's name).  False with the
// reason in `problem` for an unknown option, a missing or malformed value
// (DATE not a calendar date YYYY-MM-DD, N not a whole number from 1, FILE
// empty), a value given to an option that takes none, two of --text,
// --csv and --drill (--full goes with the text only), --drill without a
// NAME, or a second NAME.  "--" ends the options; a long option's value
// may follow it as --opt=VALUE.
bool ReadStatsOptions(const std::vector<std::string>& arguments, StatsOptions& options, std::string& problem);

// The usage line, and the help text that --help prints.
extern const char* const StatsUsage;
extern const char* const StatsHelp;
