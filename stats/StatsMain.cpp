#include "stats/StatsMain.h"

#include "stats/HistoryFormat.h"
#include "stats/PlayerNames.h"
#include "stats/Utf8.h"
#include "stats/Views.h"

namespace {

constexpr int DrillColumns = 80;
constexpr size_t DrillWords = 40;  // more than ever fit the line

const char* const NoHistory =
    "No history yet: keydash.log appears here after the first game of keydash played in this directory.\n";

// What was chosen, in words: "of TARO", "since 2026-12-01".
std::string ChoiceWords(const StatsOptions& options) {
  std::string words;
  if (options.named) words += " of " + ShownName(GameNamesOfArgument(options.name).typed);
  if (!options.since.empty()) words += " since " + options.since;
  return words;
}

// The history read, in words: its name, or the histories.
std::string HistoryWords(const StatsOptions& options) {
  if (options.logs.size() > 1) return "the " + std::to_string(options.logs.size()) + " histories";
  return options.logs.empty() ? std::string(HistoryFileName) : options.logs[0];
}

std::string SkippedLine(long skipped, const StatsOptions& options) {
  return std::to_string(skipped) + (skipped == 1 ? " line" : " lines") + " of " + HistoryWords(options) +
         " could not be read and " + (skipped == 1 ? "was" : "were") + " skipped.\n";
}

// A note beside the CSV or the drill line goes to standard error.
std::string ErrorNote(const std::string& note) {
  std::string text = "keydash-stats: " + note;
  if (note.size() > 1 && note[0] >= 'A' && note[0] <= 'Z' && note[1] >= 'a' && note[1] <= 'z')
    text[15] = char(note[0] - 'A' + 'a');
  return text;
}

// The view the options choose, or why there is none.
std::string ViewText(const StatsOptions& options, const StoredFiles& files, const GameRun& games,
                     const ViewLooks& looks) {
  ViewLength length = options.full ? ViewLength::Full : ViewLength::Fitted;
  if (files.history.games.empty()) return "No game in " + HistoryWords(options) + " could be read.\n";
  if (games.empty()) return "No games" + ChoiceWords(options) + " in " + HistoryWords(options) + ".\n";
  if (options.named) return PlayerView(games, MemberOf(files, games.front()->name), looks, length);
  return PlayersView(games, looks, length);
}

}  // namespace

GameRun ChosenGames(const History& history, const StatsOptions& options) {
  NameArgument name = GameNamesOfArgument(options.name);
  GameRun chosen;
  for (const GameEntry& game : history.games) {
    if (options.named && !(game.name == name.typed) && !(game.name == name.asBytes)) continue;
    if (!options.since.empty() && StartDate(game) < std::string_view(options.since)) continue;
    chosen.push_back(&game);
  }
  if (options.last > 0 && chosen.size() > size_t(options.last)) chosen.erase(chosen.begin(), chosen.end() - options.last);
  return chosen;
}

const MemberRecord* MemberOf(const StoredFiles& files, const String8& name) {
  const MemberRecord* found = nullptr;
  for (const MemberRecord& record : files.members)
    if (record.name == name) found = &record;
  return found;
}

std::string DrillLine(const GameRun& games) {
  std::string line;
  for (const WordMisses& word : WordsMissedMost(games, DrillWords)) {
    if (Utf8Width(line) + (line.empty() ? 0 : 1) + Utf8Width(word.word) > DrillColumns) break;
    line += (line.empty() ? "" : " ") + word.word;
  }
  return line;
}

bool ReadStatsCommandLine(const std::vector<std::string>& arguments, StatsOptions& options, std::string& err) {
  std::string problem;
  if (ReadStatsOptions(arguments, options, problem)) return true;
  err += "keydash-stats: " + problem + "\n" + StatsUsage + "Try 'keydash-stats --help'.\n";
  return false;
}

int ShowStatsText(const StatsOptions& options, const StoredFiles& files, const ViewLooks& looks, std::string& out,
                  std::string& err) {
  ViewLooks shown = looks;
  if (options.monochrome) shown.colour = false;
  long skipped = files.history.skippedLines;
  bool noHistory = files.history.games.empty() && skipped == 0;  // none, or a header only
  if (noHistory && options.form == StatsForm::Drill) {
    err += ErrorNote(NoHistory);
    return 0;
  }
  if (noHistory && options.form != StatsForm::Csv) {
    out += NoHistory;
    return 0;
  }
  GameRun games = ChosenGames(files.history, options);
  if (options.form == StatsForm::Csv) {
    out += std::string(HistoryHeader);
    for (const GameEntry* game : games) {
      AppendGameEntryLine(out, *game);
      out += '\n';
    }
  } else if (options.form == StatsForm::Drill) {
    std::string line = DrillLine(games);
    if (games.empty()) err += ErrorNote("No games" + ChoiceWords(options) + " in " + HistoryWords(options) + ".\n");
    else if (line.empty()) err += ErrorNote("No word missed in the games" + ChoiceWords(options) + ".\n");
    else out += line + "\n";
  } else {
    out += ViewText(options, files, games, shown);
  }
  if (skipped == 0) return 0;
  if (options.form == StatsForm::Csv || options.form == StatsForm::Drill) err += ErrorNote(SkippedLine(skipped, options));
  else out += (options.full ? "\n" : "") + SkippedLine(skipped, options);
  return 0;
}

int RunStats(const std::vector<std::string>& arguments, const StatsRun& run, std::string& out, std::string& err) {
  StatsOptions options;
  if (!ReadStatsCommandLine(arguments, options, err)) return 2;
  if (options.help) {
    out += StatsHelp;
    return 0;
  }
  StoredFiles files;
  std::string problem;
  if (!ReadStoredFiles(run.directory, options.logs, files, problem)) {
    err += "keydash-stats: " + problem + "\n";
    return 1;
  }
  return ShowStatsText(options, files, run.looks, out, err);
}
