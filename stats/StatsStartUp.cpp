#include "stats/StatsStartUp.h"

#include "history/StoredFiles.h"
#include "platform/Exit.h"
#include "platform/GameFolder.h"
#include "platform/Presenter.h"
#include "platform/Process.h"
#include "stats/Options.h"
#include "stats/StatsMain.h"
#include "stats/screen/Viewer.h"
#include "stats/text/TextViews.h"

namespace {

// Output that cannot be written ends with 1 and says why; the figures are
// not taken apart one by one, as the end of the process frees them at once.
[[noreturn]] void Finish(int status, TextOutput& out, const std::string& err) {
  bool written = SendText(out);
  ProcessWriteStandardError(err);
  if (written) ProcessExit(status);
  ProcessWriteStandardError("keydash-stats: cannot write to standard output: " + out.reason + "\n");
  ProcessExit(status == 0 ? 1 : status);
}

}  // namespace

void KeydashStatsMain(const std::vector<std::string>& arguments) {
  RunTimeErrorPrefix = "keydash-stats: ";  // a failed lock of the member file ends it as it ends the game
  StatsRun run;  // text: 80 columns, no colour
  TextOutput out;
  out.streaming = true;  // a CSV of a million games goes out as it is made
  if (std::string problem; !FindGameFolder("keydash-stats", run.directory, problem)) Finish(1, out, problem);
  StatsOptions options;
  std::string err;
  if (!ReadStatsCommandLine(arguments, options, err)) Finish(2, out, err);
  if (options.help) {
    EmitText(out, StatsHelp);
    Finish(0, out, err);
  }
  StoredFiles files;
  if (std::string problem; !OpenStoredFiles(run.directory, options.logs, files, problem))
    Finish(1, out, "keydash-stats: " + problem + "\n");
  // The pages for a player at a terminal who asked for no text; they end
  // the program themselves.  On a terminal they cannot be drawn on (dumb,
  // unknown, no TERM) the figures come as text, as through a pipe.
  if (options.form == StatsForm::Views && ProcessStreamNotTerminal() == nullptr && PresenterCanOpen())
    RunViewer(files, options);
  int status = ShowStatsText(options, files, run.looks, out, err);
  Finish(status, out, err);
}
