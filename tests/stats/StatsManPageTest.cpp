// keydash-stats(6) and the help text name the same options, and the install
// puts the program beside the game and the page in section 6.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <string>

#include "stats/Options.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/TempDir.h"

namespace {

std::set<std::string> Names(const std::string& text, const std::regex& form) {
  std::set<std::string> names;
  for (std::sregex_iterator it(text.begin(), text.end(), form), end; it != end; ++it) names.insert((*it)[1].str());
  return names;
}

std::string Section(const std::string& page, const std::string& from, const std::string& to) {
  size_t start = page.find(from);
  return start == std::string::npos ? "" : page.substr(start, page.find(to, start) - start);
}

TEST(StatsManPage, NamesTheOptionsOfTheHelpText) {
  std::set<std::string> help = Names(StatsHelp, std::regex(R"(\n  --([a-z]+))"));
  ASSERT_EQ(help, (std::set<std::string>{"text", "full", "csv", "drill", "since", "last", "log", "help"}));
  EXPECT_NE(std::string(StatsHelp).find("\n  -m  "), std::string::npos);
  std::string page = ReadWholeFile(std::string(KEYDASH_SOURCE_DIR) + "/docs/keydash-stats.6");
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(Names(Section(page, ".SH OPTIONS", ".SH FILES"), std::regex(R"(\n\.BI? \\-\\-([a-z]+))")), help);
  std::string synopsis = Section(page, ".SH SYNOPSIS", ".SH DESCRIPTION");
  EXPECT_EQ(Names(synopsis, std::regex(R"(\\-\\-([a-z]+))")), help);
  EXPECT_NE(synopsis.find(".RI [ NAME ]"), std::string::npos);
  EXPECT_NE(synopsis.find(".RB [ \\-m ]"), std::string::npos);
  EXPECT_NE(Section(page, ".SH OPTIONS", ".SH FILES").find("\n.B \\-m\n"), std::string::npos);
  for (const char* status : {"\n.B 0\n", "\n.B 1\n", "\n.B 2\n"})
    EXPECT_NE(Section(page, ".SH EXIT STATUS", ".SH SEE ALSO").find(status), std::string::npos) << status;
}

TEST(StatsInstall, PutsTheProgramBesideTheGameAndItsPageInSection6) {
  TempDir prefix;
  std::string command = "cmake --install " + std::string(KEYDASH_PROBE_DIR) + " --prefix " + prefix.path + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const char* file : {"games/keydash", "games/keydash-stats", "share/man/man6/keydash.6.gz", "share/man/man6/keydash-stats.6.gz"})
    EXPECT_EQ(access((prefix.path + "/" + file).c_str(), F_OK), 0) << file;
  EXPECT_EQ(access((prefix.path + "/games/keydash-stats").c_str(), X_OK), 0);
}

}  // namespace
