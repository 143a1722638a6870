// keydash-stats: the history of KEYDASH games, on the game's own screen when
// standard input and output are a terminal, else as text on standard output.

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/GameFolder.h"
#include "platform/Process.h"
#include "stats/Options.h"
#include "stats/StatsMain.h"
#include "stats/Viewer.h"

// Writes all of `text` to a descriptor; false when it cannot.
static bool WriteAll(int descriptor, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t wrote = write(descriptor, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += size_t(wrote);
  }
  return true;
}

// Standard output and error written; the exit code, 1 for output that
// could not be written.
static int Finish(int status, const std::string& out, const std::string& err) {
  bool written = WriteAll(STDOUT_FILENO, out);
  WriteAll(STDERR_FILENO, err);
  if (written) return status;
  WriteAll(STDERR_FILENO, "keydash-stats: cannot write to standard output\n");
  return status == 0 ? 1 : status;
}

int main(int argc, char** argv) {
  if (std::string problem; !EnterGameFolder("keydash-stats", problem)) {
    WriteAll(STDERR_FILENO, problem);
    return 1;
  }
  std::vector<std::string> arguments(argv + 1, argv + argc);
  StatsOptions options;
  std::string out, err;
  if (!ReadStatsCommandLine(arguments, options, err)) return Finish(2, out, err);
  if (options.help) return Finish(0, std::string(StatsHelp), err);
  StatsRun run;  // text: 80 columns, no colour
  StoredFiles files;
  if (std::string problem; !ReadStoredFiles(run.directory, options.logs, files, problem))
    return Finish(1, out, "keydash-stats: " + problem + "\n");
  // The pages for a player at a terminal who asked for no text; they end
  // the program themselves.
  if (options.form == StatsForm::Views && ProcessStreamNotTerminal() == nullptr)
    RunViewer(std::move(files.history), options);
  // Ended here, the games not taken apart one by one (a million lists to
  // free): the end of the process gives all of that memory back at once.
  std::exit(Finish(ShowStatsText(options, files, run.looks, out, err), out, err));
}
