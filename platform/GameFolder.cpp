#include "platform/GameFolder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

// The folder as the message shows it: a control character (a line end in
// the variable) would break the one line, so it shows as '?'.
static std::string Shown(const char* folder) {
  std::string shown(folder);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return shown;
}

// chdir says why a folder cannot be entered: missing, not a folder, no
// search permission, a loop of links.
bool EnterGameFolder(const char* program, std::string& problem) {
  const char* folder = std::getenv("KEYDASH_DIR");
  if (folder == nullptr || *folder == '\0') return true;
  if (chdir(folder) == 0) return true;
  int error = errno;
  problem = std::string(program) + ": KEYDASH_DIR " + Shown(folder) + ": " + std::strerror(error) + "\n";
  return false;
}
