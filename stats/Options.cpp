#include "stats/Options.h"

#include "history/HistoryReader.h"

const char* const StatsUsage =
    "usage: keydash-stats [--text] [--full] [--csv] [--drill] [-m] [--since DATE]\n"
    "                     [--last N] [--log FILE]... [NAME]\n";

const char* const StatsHelp =
    "usage: keydash-stats [--text] [--full] [--csv] [--drill] [-m] [--since DATE]\n"
    "                     [--last N] [--log FILE]... [NAME]\n"
    "Shows the games of KEYDASH kept in keydash.log in the folder of the game's\n"
    "files: the current directory, or the one KEYDASH_DIR names.\n"
    "\n"
    "  NAME          one player's progress: the scores, the best, the averages,\n"
    "                the weakest keys, the words missed most, the minute and\n"
    "                the trend; without NAME, every player in one line each\n"
    "  --text        the views as text, also on a terminal (always when piped)\n"
    "  --full        the text views whole, not fitted to 80x24\n"
    "  --csv         the chosen games as CSV lines with a header\n"
    "  --drill       one line of the words NAME's practice minute draws most\n"
    "  -m            no colours\n"
    "  --since DATE  only the games started on DATE (YYYY-MM-DD) or later\n"
    "  --last N      only the latest N of the chosen games\n"
    "  --log FILE    read this history instead; again for more, merged in one\n"
    "  --help        this text\n"
    "\n"
    "NAME is matched as the game does: cut to 8 characters, in capitals.\n";

namespace {

enum class Option { Help, Text, Full, Csv, Drill, Monochrome, Since, Last, Log };

struct OptionName {
  const char* name;
  Option option;
  bool takesValue;
};

constexpr OptionName OptionNames[] = {
    {"--help", Option::Help, false},        {"--text", Option::Text, false},
    {"--full", Option::Full, false},        {"--csv", Option::Csv, false},
    {"--drill", Option::Drill, false},      {"-m", Option::Monochrome, false},
    {"--since", Option::Since, true},       {"--last", Option::Last, true},
    {"--log", Option::Log, true},
};

// A calendar date "YYYY-MM-DD", checked as the history's start dates are.
bool IsDate(const std::string& text) {
  int64_t instant;
  return text.size() == 10 && ReadStartInstant(text + "T00:00:00", instant);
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

// The form an option asks for; false when another one was asked already.
bool SetForm(StatsOptions& options, StatsForm form, const std::string& option, std::string& formOption,
             std::string& problem) {
  if (options.form != StatsForm::Views && options.form != form) {
    problem = formOption + " and " + option + " do not go together";
    return false;
  }
  options.form = form;
  formOption = option;
  return true;
}

// One option with its value (empty for one that takes none).
bool ApplyOption(const OptionName& known, const std::string& value, StatsOptions& options, std::string& formOption,
                 std::string& problem) {
  switch (known.option) {
    case Option::Help: options.help = true; return true;
    case Option::Monochrome: options.monochrome = true; return true;
    case Option::Text: return SetForm(options, StatsForm::Text, known.name, formOption, problem);
    case Option::Full: options.full = true; return SetForm(options, StatsForm::Text, known.name, formOption, problem);
    case Option::Csv: return SetForm(options, StatsForm::Csv, known.name, formOption, problem);
    case Option::Drill: return SetForm(options, StatsForm::Drill, known.name, formOption, problem);
    case Option::Since:
      options.choice.since = value;
      if (IsDate(value)) return true;
      problem = "--since needs a date YYYY-MM-DD, not '" + value + "'";
      return false;
    case Option::Last:
      if (ReadCount(value, options.choice.last)) return true;
      problem = "--last needs a whole number from 1, not '" + value + "'";
      return false;
    case Option::Log:
      options.logs.push_back(value);
      if (!value.empty()) return true;
      problem = "--log needs a file name";
      return false;
  }
  return false;
}

const OptionName* FindOption(const std::string& name) {
  for (const OptionName& known : OptionNames)
    if (name == known.name) return &known;
  return nullptr;
}

}  // namespace

bool ReadStatsOptions(const std::vector<std::string>& arguments, StatsOptions& options, std::string& problem) {
  options = StatsOptions();
  std::string formOption;  // the option that chose the form, for a clash
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      if (options.named) {
        problem = "more than one NAME: '" + argument + "'";
        return false;
      }
      options.named = true;
      options.name = argument;
    } else {
      size_t equals = argument.rfind("--", 0) == 0 ? argument.find('=') : std::string::npos;
      const OptionName* known = FindOption(argument.substr(0, equals));
      if (known == nullptr) {
        problem = "unknown option '" + argument + "'";
        return false;
      }
      std::string value;
      if (equals != std::string::npos) {
        if (!known->takesValue) {
          problem = std::string(known->name) + " takes no value";
          return false;
        }
        value = argument.substr(equals + 1);
      } else if (known->takesValue) {
        if (i + 1 >= arguments.size()) {
          problem = std::string(known->name) + " needs a value";
          return false;
        }
        value = arguments[++i];
      }
      if (!ApplyOption(*known, value, options, formOption, problem)) return false;
    }
  }
  if (options.form == StatsForm::Drill && !options.named) {
    problem = "--drill needs a NAME";
    return false;
  }
  return true;
}
