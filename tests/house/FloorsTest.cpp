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
// keydash-stats' start (stats/) stands over its two rooms, which stand on
// the few files of stats/ they share (see the test below) and never on
// each other.
const std::map<std::string, std::set<std::string>> MayInclude = {
    {"app", {"app", "game", "history", "history/figures", "records", "console", "timesound", "platform"}},
    {"stats", {"stats", "stats/screen", "stats/text", "history", "history/figures", "records", "console", "platform"}},
    {"stats/screen", {"stats/screen", "stats", "history", "history/figures", "records", "console", "platform"}},
    {"stats/text", {"stats/text", "stats", "history", "history/figures", "records", "console", "platform"}},
    {"game", {"game", "history", "history/figures", "records", "console", "timesound", "platform"}},
    {"history", {"history", "records", "console", "platform"}},
    {"history/figures", {"history/figures", "history", "records", "console", "platform"}},
    {"toneplayer", {"toneplayer", "platform/sound"}},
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
  std::string target;  // the included file, relative to the source folder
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
    found.push_back({fs::relative(file, root).string(), included.parent_path().string(), included.string()});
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

// The files of stats/ itself that its rooms include are the floor both
// rooms stand on: none of them includes a room, so that what the rooms
// share never leads from one into the other.
TEST(FloorsTest, TheFilesTheRoomsOfStatsShareIncludeNeitherRoom) {
  fs::path root(KEYDASH_SOURCE_DIR);
  std::set<std::string> shared;
  for (const char* room : {"stats/screen", "stats/text"})
    for (const fs::directory_entry& entry : fs::directory_iterator(root / room))
      for (const Include& include : IncludesOf(root, entry.path()))
        if (include.folder == "stats") {
          shared.insert(include.target);
          fs::path source = fs::path(include.target).replace_extension(".cpp");
          if (fs::exists(root / source)) shared.insert(source.string());
        }
  EXPECT_FALSE(shared.empty()) << "the rooms share no file of stats/";
  for (const std::string& file : shared)
    for (const Include& include : IncludesOf(root, root / file))
      EXPECT_TRUE(include.folder != "stats/screen" && include.folder != "stats/text")
          << file << ", shared by the rooms, includes " << include.target;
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
