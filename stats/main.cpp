// keydash-stats: the history of KEYDASH games, on the game's own screen when
// standard input and output are a terminal, else as text on standard output.

#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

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

// The screen for a player at a terminal who asked for no text: a command
// line that reads, no --help or --csv, standard input and output both a
// terminal.
static bool OnTheScreen(const std::vector<std::string>& arguments, StatsOptions& options) {
  std::string problem;
  if (!ReadStatsOptions(arguments, options, problem) || options.help || options.csv) return false;
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  StatsOptions options;
  // The screen returns only for a history it cannot read: the text says why.
  if (OnTheScreen(arguments, options)) RunViewer(".", options.named, options.name, options.monochrome);
  StatsRun run;  // piped text: 80 columns, no colour
  std::string out, err;
  int status = RunStats(arguments, run, out, err);
  bool written = WriteAll(STDOUT_FILENO, out);
  WriteAll(STDERR_FILENO, err);
  if (!written) {
    WriteAll(STDERR_FILENO, "keydash-stats: cannot write to standard output\n");
    return status == 0 ? 1 : status;
  }
  return status;
}
