// The folders are floors: a file includes only its own folder and the
// floors below it, and nothing above the platform reaches its machinery or
// its bridges.  Read from the source files themselves, so a new include
// that points sideways or up fails here before anyone has to find it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each folder of the product and the folders its files may include.
const std::map<std::string, std::set<std::string>> MayInclude = {
    {"app", {"app", "game", "records", "console", "timesound", "platform"}},
    {"stats", {"stats", "records", "console", "platform"}},
    {"toneplayer", {"toneplayer", "platform/sound"}},
    {"game", {"game", "records", "console", "timesound", "platform"}},
    {"records", {"records", "platform"}},
    {"console", {"console", "platform"}},
    {"timesound", {"timesound", "platform"}},
    {"platform", {"platform"}},
    {"platform/terminal", {"platform", "platform/terminal"}},
    {"platform/sound", {"platform", "platform/sound"}},
    {"platform/real", {"platform", "platform/real", "platform/terminal", "platform/sound"}},
    {"platform/virtual", {"platform", "platform/virtual"}},
};

struct Include {
  std::string file;    // the including file, relative to the source folder
  std::string folder;  // the folder of the included file
};

// The project's own includes ("folder/File.h") of one source file.
std::vector<Include> IncludesOf(const fs::path& root, const fs::path& file) {
  static const std::regex form(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<Include> found;
  std::ifstream in(file);
  std::string line;
  std::smatch match;
  while (std::getline(in, line)) {
    if (!std::regex_search(line, match, form)) continue;
    fs::path included(match[1].str());
    found.push_back({fs::relative(file, root).string(), included.parent_path().string()});
  }
  return found;
}

// Every include of the product's folders whose target lies on no floor the
// including folder may reach.
std::vector<std::string> IncludesAgainstTheFloors(const fs::path& root) {
  std::vector<std::string> wrong;
  for (const auto& [folder, allowed] : MayInclude) {
    for (const fs::directory_entry& entry : fs::directory_iterator(root / folder)) {
      std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
      for (const Include& include : IncludesOf(root, entry.path())) {
        if (allowed.count(include.folder) == 0) wrong.push_back(include.file + " includes " + include.folder + "/");
      }
    }
  }
  return wrong;
}

TEST(FloorsTest, EveryIncludePointsToItsOwnFolderOrAFloorBelow) {
  fs::path root(KEYDASH_SOURCE_DIR);
  std::vector<std::string> wrong = IncludesAgainstTheFloors(root);
  std::string listed;
  for (const std::string& line : wrong) listed += line + "\n";
  EXPECT_TRUE(wrong.empty()) << listed;
}

// Folders of the tree that hold no product code: tests, benchmarks, builds.
bool OutsideTheProduct(const std::string& top) {
  static const std::set<std::string> others = {"tests", "bench", "docs", "scripts", "cmake"};
  return top.empty() || top[0] == '.' || top.rfind("build", 0) == 0 || others.count(top) > 0;
}

TEST(FloorsTest, EveryFolderOfTheProductHasItsFloor) {
  fs::path root(KEYDASH_SOURCE_DIR);
  std::set<std::string> unknown;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    std::string file = fs::relative(entry.path(), root).string();
    std::string extension = entry.path().extension().string();
    if (OutsideTheProduct(file.substr(0, file.find('/')))) continue;
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    std::string folder = fs::path(file).parent_path().string();
    if (MayInclude.count(folder) == 0) unknown.insert(folder);
  }
  EXPECT_TRUE(unknown.empty()) << "folders without a floor: " << ::testing::PrintToString(unknown);
}

}  // namespace
