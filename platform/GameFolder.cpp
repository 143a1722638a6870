#include "platform/GameFolder.h"

#include <sys/stat.h>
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

// The one line of a folder that cannot be entered, for `error`.
static std::string Problem(const char* program, const char* folder, int error) {
  return std::string(program) + ": KEYDASH_DIR " + Shown(folder) + ": " + std::strerror(error) + "\n";
}

// chdir says why a folder cannot be entered: missing, not a folder, no
// search permission, a loop of links.
bool EnterGameFolder(const char* program, std::string& problem) {
  const char* folder = std::getenv("KEYDASH_DIR");
  if (folder == nullptr || *folder == '\0') return true;
  if (chdir(folder) == 0) return true;
  problem = Problem(program, folder, errno);
  return false;
}

// The reasons chdir would give, without entering: the path up to the
// folder, then the folder itself and the right to search it.
bool FindGameFolder(const char* program, std::string& folder, std::string& problem) {
  const char* named = std::getenv("KEYDASH_DIR");
  folder = named == nullptr || *named == '\0' ? "." : named;
  if (named == nullptr || *named == '\0') return true;  // the current folder, as ever
  struct stat status {};
  int error = 0;
  if (stat(folder.c_str(), &status) != 0) error = errno;
  else if (!S_ISDIR(status.st_mode)) error = ENOTDIR;
  else if (access(folder.c_str(), X_OK) != 0) error = errno;
  if (error == 0) return true;
  problem = Problem(program, folder.c_str(), error);
  return false;
}
