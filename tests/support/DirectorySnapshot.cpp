#include "tests/support/DirectorySnapshot.h"

#include <filesystem>
#include <set>

#include "tests/support/RecordFiles.h"

namespace fs = std::filesystem;

// One line per entry, in name order, so that the listing order of the file
// system does not matter.
std::string DirectorySnapshot(const std::string& path) {
  std::set<std::string> entries;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path, error)) {
    std::string name = fs::relative(entry.path(), path).string();
    fs::file_status status = entry.symlink_status();
    if (fs::is_symlink(status)) {
      entries.insert(name + " -> " + fs::read_symlink(entry.path()).string());
    } else if (fs::is_regular_file(status)) {
      entries.insert(name + " file [" + ReadWholeFile(entry.path().string()) + "]");
    } else if (fs::is_directory(status)) {
      entries.insert(name + " directory");
    } else {
      entries.insert(name + " other");
    }
  }
  std::string text;
  for (const std::string& line : entries) text += line + "\n";
  return text;
}
