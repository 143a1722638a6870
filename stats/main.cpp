// keydash-stats: the history of KEYDASH games on standard output.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/GameFolder.h"
#include "stats/StatsMain.h"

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

int main(int argc, char** argv) {
  if (std::string problem; !EnterGameFolder("keydash-stats", problem)) {
    WriteAll(STDERR_FILENO, problem);
    return 1;
  }
  std::vector<std::string> arguments(argv + 1, argv + argc);
  StatsRun run;
  run.looks.columns = OutputColumns();
  run.looks.colour = OutputTakesColour();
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
