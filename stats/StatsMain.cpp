#include "stats/StatsMain.h"

#include "stats/HistoryFormat.h"
#include "stats/HistoryReader.h"
#include "stats/Options.h"
#include "stats/PlayerNames.h"
#include "stats/StoredFiles.h"
#include "stats/Views.h"

namespace {

const char* const NoHistory =
    "No history yet: keydash.log appears here after the first game of keydash played in this directory.\n";

// The games the options choose: the player's (a NAME matches as the game
// matches names), those since DATE, then the latest N of those.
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

// What was chosen, in words: "of TARO", "since 2026-12-01", "in the last 5".
std::string ChoiceWords(const StatsOptions& options) {
  std::string words;
  if (options.named) words += " of " + ShownName(GameNamesOfArgument(options.name).typed);
  if (!options.since.empty()) words += " since " + options.since;
  return words;
}

// The player's record in the member file: the last of that name, as the
// game finds it.
const MemberRecord* MemberOf(const StoredFiles& files, const String8& name) {
  const MemberRecord* found = nullptr;
  for (const MemberRecord& record : files.members)
    if (record.name == name) found = &record;
  return found;
}

std::string SkippedLine(long skipped) {
  return std::to_string(skipped) + (skipped == 1 ? " line" : " lines") + " of keydash.log could not be read and " +
         (skipped == 1 ? "was" : "were") + " skipped.\n";
}

}  // namespace

int RunStats(const std::vector<std::string>& arguments, const StatsRun& run, std::string& out, std::string& err) {
  StatsOptions options;
  std::string problem;
  if (!ReadStatsOptions(arguments, options, problem)) {
    err += "keydash-stats: " + problem + "\n" + StatsUsage + "Try 'keydash-stats --help'.\n";
    return 2;
  }
  if (options.help) {
    out += StatsHelp;
    return 0;
  }
  StoredFiles files = ReadStoredFiles(run.directory);
  if (!files.historyError.empty()) {
    err += "keydash-stats: cannot read keydash.log: " + files.historyError + "\n";
    return 1;
  }
  History history = ReadHistoryText(files.historyText);
  std::string& notes = options.csv ? err : out;  // never inside the CSV
  if (history.games.empty() && history.skippedLines == 0 && !options.csv) {
    out += NoHistory;
    return 0;
  }
  GameRun games = ChosenGames(history, options);
  if (options.csv) {
    out += std::string(HistoryHeader);
    for (const GameEntry* game : games) {
      AppendGameEntryLine(out, *game);
      out += '\n';
    }
  } else if (history.games.empty()) {
    out += "No game in keydash.log could be read.\n";
  } else if (games.empty()) {
    out += "No games" + ChoiceWords(options) + " in keydash.log.\n";
  } else if (options.named) {
    out += PlayerView(games, MemberOf(files, games.front()->name), run.looks);
  } else {
    out += PlayersView(games, run.looks);
  }
  if (history.skippedLines > 0) notes += (options.csv ? "keydash-stats: " : "\n") + SkippedLine(history.skippedLines);
  return 0;
}
