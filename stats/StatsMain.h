#pragma once
// The whole of keydash-stats, apart from the real standard output: reads the
// command line and the files of a directory and gives the text for
// standard output and standard error and the exit status:
//   0  shown (also: no history yet, or no game chosen), or the help text
//   1  a history exists (or was named with --log) but cannot be read
//   2  a bad command line (the usage on standard error)
// In three steps that the screen pages share: ReadStatsCommandLine, then
// ReadStoredFiles (stats/StoredFiles.h), then ShowStatsText or the pages.

#include <string>
#include <vector>

#include "stats/Figures.h"
#include "stats/Options.h"
#include "stats/StoredFiles.h"
#include "stats/ViewLooks.h"

struct StatsRun {
  std::string directory = ".";  // the folder of the game's files: keydash.log and keydash.mem without --log
  ViewLooks looks;
};

int RunStats(const std::vector<std::string>& arguments, const StatsRun& run, std::string& out, std::string& err);

// The command line read into `options`; false with the problem and the
// usage in `err` (status 2).
bool ReadStatsCommandLine(const std::vector<std::string>& arguments, StatsOptions& options, std::string& err);
// The text of the chosen form (views, CSV or drill) of the files read;
// returns the exit status.
int ShowStatsText(const StatsOptions& options, const StoredFiles& files, const ViewLooks& looks, std::string& out,
                  std::string& err);

// The games the options choose, oldest first: the player's (NAME matches as
// the game matches names), those since DATE, then the latest N of those.
GameRun ChosenGames(const History& history, const StatsOptions& options);
// The player's record in the member file: the last of that name, as the
// game finds it; null for none.
const MemberRecord* MemberOf(const StoredFiles& files, const String8& name);
// The words a player missed most, most first, as one line of text (no line
// end) that fits 80 columns; empty when no word was missed.
std::string DrillLine(const GameRun& games);
