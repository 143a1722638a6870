// The floors above the platform reach the machine only through its face:
// besides the house's own headers they include the C++ standard library
// alone, never a header of the system (<unistd.h>, <sys/...>, curses,
// ALSA), so that the real and the virtual bridges serve them alike.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The folders of the game's and the viewer's own code (history/ once it is
// a floor of its own).
const char* const FloorsAbove[] = {"app", "game", "records", "console", "timesound", "history", "stats"};

// Every "#include <...>" of a source file whose name is not one of the C++
// standard library's (those have neither a ".h" nor a folder).
std::vector<std::string> SystemIncludes(const std::filesystem::path& file) {
  std::vector<std::string> found;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("#include <", 0) != 0) continue;
    std::string name = line.substr(10, line.find('>') - 10);
    if (name.find('.') != std::string::npos || name.find('/') != std::string::npos) found.push_back(name);
  }
  return found;
}

TEST(PlatformFace, NoFloorAboveThePlatformIncludesAHeaderOfTheSystem) {
  const std::filesystem::path root(KEYDASH_SOURCE_DIR);
  int files = 0;
  for (const char* floor : FloorsAbove) {
    if (!std::filesystem::is_directory(root / floor)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / floor)) {
      std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      ++files;
      for (const std::string& name : SystemIncludes(entry.path()))
        ADD_FAILURE() << std::filesystem::relative(entry.path(), root).string() << " includes <" << name << ">";
    }
  }
  EXPECT_GT(files, 100) << "the floors were not found under " << root;
}

}  // namespace
