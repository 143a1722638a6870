#include "stats/Options.h"

#include "stats/HistoryReader.h"

const char* const StatsUsage = "usage: keydash-stats [--since DATE] [--last N] [--csv] [NAME]\n";

const char* const StatsHelp =
    "usage: keydash-stats [--since DATE] [--last N] [--csv] [NAME]\n"
    "Shows the games of KEYDASH kept in keydash.log in the current directory.\n"
    "\n"
    "  NAME          one player's progress: a chart of the scores, the best,\n"
    "                the averages, the weakest keys, the words missed most,\n"
    "                the average minute and the trend; without NAME, every\n"
    "                player in one line each\n"
    "  --since DATE  only the games started on DATE (YYYY-MM-DD) or later\n"
    "  --last N      only the latest N of the chosen games\n"
    "  --csv         the chosen games as CSV lines with a header\n"
    "  --help        this text\n"
    "\n"
    "NAME is matched as the game does: cut to 8 characters, in capitals.\n";

namespace {

// A calendar date "YYYY-MM-DD" (ReadStartInstant checks the form and the
// ranges; the length of the month is checked here).
bool IsDate(const std::string& text) {
  int64_t instant;
  if (text.size() != 10 || !ReadStartInstant(text + "T00:00:00", instant)) return false;
  int year = std::stoi(text.substr(0, 4)), month = std::stoi(text.substr(5, 2)), day = std::stoi(text.substr(8, 2));
  static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= Days[month - 1] + (month == 2 && leap ? 1 : 0);
}

// A whole number from 1, at most 9 digits.
bool ReadCount(const std::string& text, long& value) {
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1;
}

}  // namespace

bool ReadStatsOptions(const std::vector<std::string>& arguments, StatsOptions& options, std::string& problem) {
  options = StatsOptions();
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      if (options.named) {
        problem = "more than one NAME: '" + argument + "'";
        return false;
      }
      options.named = true;
      options.name = argument;
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    std::string value;
    bool inline_ = false;
    size_t equals = argument.find('=');
    if (argument.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = argument.substr(equals + 1);
      argument.resize(equals);
      inline_ = true;
    }
    auto takeValue = [&]() {
      if (inline_) return true;
      if (i + 1 >= arguments.size()) {
        problem = argument + " needs a value";
        return false;
      }
      value = arguments[++i];
      return true;
    };
    if (argument == "--help") {
      options.help = true;
    } else if (argument == "-m") {
      options.monochrome = true;
    } else if (argument == "--csv" && !inline_) {
      options.csv = true;
    } else if (argument == "--since") {
      if (!takeValue()) return false;
      if (!IsDate(value)) {
        problem = "--since needs a date YYYY-MM-DD, not '" + value + "'";
        return false;
      }
      options.since = value;
    } else if (argument == "--last") {
      if (!takeValue()) return false;
      if (!ReadCount(value, options.last)) {
        problem = "--last needs a whole number from 1, not '" + value + "'";
        return false;
      }
    } else {
      problem = "unknown option '" + arguments[i] + "'";
      return false;
    }
  }
  return true;
}
