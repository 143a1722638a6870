#include "stats/StatsStartUp.h"

#include <utility>

#include "platform/Exit.h"
#include "platform/GameFolder.h"
#include "platform/Presenter.h"
#include "platform/Process.h"
#include "stats/Options.h"
#include "stats/StatsMain.h"
#include "stats/Viewer.h"

namespace {

// Standard output and error written, then the end with `status`; output
// that cannot be written ends with 1 and says why.  The games read are
// not taken apart one by one (a million lists to free): the end of the
// process gives all of that memory back at once.
[[noreturn]] void Finish(int status, const std::string& out, const std::string& err) {
  std::string reason;
  bool written = ProcessTryWriteStandardOutput(out, reason);
  ProcessWriteStandardError(err);
  if (written) ProcessExit(status);
  ProcessWriteStandardError("keydash-stats: cannot write to standard output: " + reason + "\n");
  ProcessExit(status == 0 ? 1 : status);
}

}  // namespace

void KeydashStatsMain(const std::vector<std::string>& arguments) {
  RunTimeErrorPrefix = "keydash-stats: ";  // a failed lock of the member file ends it as it ends the game
  StatsRun run;  // text: 80 columns, no colour
  if (std::string problem; !FindGameFolder("keydash-stats", run.directory, problem)) Finish(1, "", problem);
  StatsOptions options;
  std::string out, err;
  if (!ReadStatsCommandLine(arguments, options, err)) Finish(2, out, err);
  if (options.help) Finish(0, StatsHelp, err);
  StoredFiles files;
  if (std::string problem; !ReadStoredFiles(run.directory, options.logs, files, problem))
    Finish(1, out, "keydash-stats: " + problem + "\n");
  // The pages for a player at a terminal who asked for no text; they end
  // the program themselves.  On a terminal they cannot be drawn on (dumb,
  // unknown, no TERM) the figures come as text, as through a pipe.
  if (options.form == StatsForm::Views && ProcessStreamNotTerminal() == nullptr && PresenterCanOpen())
    RunViewer(std::move(files.history), options);
  int status = ShowStatsText(options, files, run.looks, out, err);
  Finish(status, out, err);
}
