#include "stats/StatsMain.h"

#include "history/StoredFiles.h"
#include "stats/text/TextViews.h"

bool ReadStatsCommandLine(const std::vector<std::string>& arguments, StatsOptions& options, std::string& err) {
  std::string problem;
  if (ReadStatsOptions(arguments, options, problem)) return true;
  err += "keydash-stats: " + problem + "\n" + StatsUsage + "Try 'keydash-stats --help'.\n";
  return false;
}

int RunStats(const std::vector<std::string>& arguments, const StatsRun& run, std::string& out, std::string& err) {
  StatsOptions options;
  if (!ReadStatsCommandLine(arguments, options, err)) return 2;
  if (options.help) {
    out += StatsHelp;
    return 0;
  }
  StoredFiles files;
  std::string problem;
  if (!OpenStoredFiles(run.directory, options.logs, files, problem)) {
    err += "keydash-stats: " + problem + "\n";
    return 1;
  }
  TextOutput text;
  int status = ShowStatsText(options, files, run.looks, text, err);
  CloseStoredFiles(files);
  out += text.text;
  return status;
}
