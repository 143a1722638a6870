// The command line of keydash-stats, as a table: what each accepted line
// sets, and the reason each refused one is given.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "stats/Options.h"

namespace {

// An accepted line and what it sets, in one text: the form, then every
// setting that differs from the defaults.
struct AcceptedCase {
  const char* title;
  std::vector<std::string> arguments;
  const char* settings;
};
void PrintTo(const AcceptedCase& accepted, std::ostream* os) { *os << accepted.title; }

std::string Settings(const StatsOptions& options) {
  static const char* const Forms[] = {"views", "text", "csv", "drill"};
  std::string text = Forms[int(options.form)];
  if (options.help) text += " help";
  if (options.full) text += " full";
  if (options.monochrome) text += " mono";
  if (options.named) text += " name=" + options.name;
  if (!options.choice.since.empty()) text += " since=" + options.choice.since;
  if (options.choice.last > 0) text += " last=" + std::to_string(options.choice.last);
  for (const std::string& log : options.logs) text += " log=" + log;
  return text;
}

class StatsOptionsAccepted : public testing::TestWithParam<AcceptedCase> {};

TEST_P(StatsOptionsAccepted, SetsWhatItSays) {
  StatsOptions options;
  std::string problem;
  ASSERT_TRUE(ReadStatsOptions(GetParam().arguments, options, problem)) << problem;
  EXPECT_EQ(Settings(options), GetParam().settings);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StatsOptionsAccepted,
    testing::Values(
        AcceptedCase{"Nothing", {}, "views"},
        AcceptedCase{"AName", {"taro"}, "views name=taro"},
        AcceptedCase{"TextAndFull", {"--text", "--full", "taro"}, "text full name=taro"},
        AcceptedCase{"FullAlone", {"--full"}, "text full"},
        AcceptedCase{"Csv", {"--csv", "--since", "2026-02-28", "--last", "3"}, "csv since=2026-02-28 last=3"},
        AcceptedCase{"ValuesAfterEquals", {"--since=2024-02-29", "--last=12", "--log=a.log"},
                     "views since=2024-02-29 last=12 log=a.log"},
        AcceptedCase{"LogsInOrder", {"--log", "b/keydash.log", "--log", "/a/keydash.log"},
                     "views log=b/keydash.log log=/a/keydash.log"},
        AcceptedCase{"DrillWithMonochrome", {"-m", "taro", "--drill"}, "drill mono name=taro"},
        AcceptedCase{"TheLaterValueCounts", {"--last", "3", "--last", "5"}, "views last=5"},
        AcceptedCase{"HelpAmongOthers", {"--csv", "--help"}, "csv help"},
        AcceptedCase{"DashDashEndsTheOptions", {"--", "--csv"}, "views name=--csv"},
        AcceptedCase{"ALoneDashIsAName", {"-"}, "views name=-"}),
    [](const testing::TestParamInfo<AcceptedCase>& info) { return std::string(info.param.title); });

struct RefusedCase {
  const char* title;
  std::vector<std::string> arguments;
  const char* problem;
};
void PrintTo(const RefusedCase& refused, std::ostream* os) { *os << refused.title; }

class StatsOptionsRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(StatsOptionsRefused, SaysWhy) {
  StatsOptions options;
  std::string problem;
  EXPECT_FALSE(ReadStatsOptions(GetParam().arguments, options, problem));
  EXPECT_EQ(problem, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StatsOptionsRefused,
    testing::Values(
        RefusedCase{"UnknownOption", {"--colour"}, "unknown option '--colour'"},
        RefusedCase{"UnknownShortOption", {"-x", "TARO"}, "unknown option '-x'"},
        RefusedCase{"ShortOptionWithEquals", {"-m=1"}, "unknown option '-m=1'"},
        RefusedCase{"APrefixIsNoOption", {"--cs"}, "unknown option '--cs'"},
        RefusedCase{"HelpTakesNoValue", {"--help=x"}, "--help takes no value"},
        RefusedCase{"CsvTakesNoValue", {"--csv=x"}, "--csv takes no value"},
        RefusedCase{"SinceWithoutDate", {"--since"}, "--since needs a value"},
        RefusedCase{"SinceNotADate", {"--since", "yesterday"}, "--since needs a date YYYY-MM-DD, not 'yesterday'"},
        RefusedCase{"SinceNoSuchDay", {"--since=2026-02-29"}, "--since needs a date YYYY-MM-DD, not '2026-02-29'"},
        RefusedCase{"SinceLeapDayOfACenturyYear", {"--since", "3000-02-29"},
                    "--since needs a date YYYY-MM-DD, not '3000-02-29'"},
        RefusedCase{"LastZero", {"--last", "0"}, "--last needs a whole number from 1, not '0'"},
        RefusedCase{"LastNotANumber", {"--last", "ten"}, "--last needs a whole number from 1, not 'ten'"},
        RefusedCase{"LogEmpty", {"--log="}, "--log needs a file name"},
        RefusedCase{"LogWithoutFile", {"TARO", "--log"}, "--log needs a value"},
        RefusedCase{"CsvAndDrill", {"--csv", "taro", "--drill"}, "--csv and --drill do not go together"},
        RefusedCase{"TextAndCsv", {"--text", "--csv"}, "--text and --csv do not go together"},
        RefusedCase{"FullAndCsv", {"--csv", "--full"}, "--csv and --full do not go together"},
        RefusedCase{"DrillWithoutName", {"--drill"}, "--drill needs a NAME"},
        RefusedCase{"TwoNames", {"TARO", "HANAKO"}, "more than one NAME: 'HANAKO'"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.title); });

}  // namespace
