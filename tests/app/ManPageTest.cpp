// The man page and the help text describe the same options.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "console/TitleScreen.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/VirtualFixture.h"

namespace {

// The option letters a text names as "-x", in the forms each document uses.
std::set<char> OptionLetters(const std::string& text, const std::regex& form) {
  std::set<char> letters;
  for (std::sregex_iterator it(text.begin(), text.end(), form), end; it != end; ++it) letters.insert((*it)[1].str()[0]);
  return letters;
}

class ManPageTest : public VirtualTest {};

TEST_F(ManPageTest, NamesTheOptionsOfTheHelpText) {
  PrintHelp();
  std::set<char> help = OptionLetters(VirtualStandardOutput(), std::regex(R"(-([a-z?]) for)"));
  ASSERT_EQ(help, (std::set<char>{'s', 'm', 'r', 'p', 'g', 'd', '?'}));

  std::string page = ReadWholeFile(std::string(KEYDASH_SOURCE_DIR) + "/docs/keydash.6");
  ASSERT_FALSE(page.empty());
  std::string synopsis = page.substr(page.find(".SH SYNOPSIS"), page.find(".SH DESCRIPTION") - page.find(".SH SYNOPSIS"));
  std::string options = page.substr(page.find(".SH OPTIONS"), page.find(".SH SERVICE NAMES") - page.find(".SH OPTIONS"));
  EXPECT_EQ(OptionLetters(synopsis, std::regex(R"(\.RB \[ \\-([a-z?]) \])")), help);
  EXPECT_EQ(OptionLetters(options, std::regex(R"(\.TP\n\.B \\-([a-z?])\n)")), help);
  EXPECT_NE(synopsis.find(".RI [ yourname ]"), std::string::npos) << "the name argument, as in the usage line";
}

}  // namespace
