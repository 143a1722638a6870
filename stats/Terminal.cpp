#include "stats/Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

int OutputColumns() {
  struct winsize size {};
  if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  const char* columns = std::getenv("COLUMNS");
  if (columns != nullptr) {
    char* end = nullptr;
    long value = std::strtol(columns, &end, 10);
    if (end != columns && *end == '\0' && value > 0 && value <= 10000) return int(value);
  }
  return 80;
}

bool OutputTakesColour() {
  const char* noColour = std::getenv("NO_COLOR");
  return isatty(STDOUT_FILENO) && (noColour == nullptr || *noColour == '\0');
}

std::string Paint(std::string_view text, const char* sgr, const ViewLooks& looks) {
  if (!looks.colour || text.empty()) return std::string(text);
  return "\x1b[" + std::string(sgr) + "m" + std::string(text) + "\x1b[0m";
}
