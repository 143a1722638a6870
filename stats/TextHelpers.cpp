#include "stats/TextHelpers.h"

#include <cmath>
#include <cstdio>

#include "history/Columns.h"
#include "history/PlayerNames.h"
#include "platform/Utf8.h"

// Rounded in tenths first, so that "%.1f" has no half left to round.
std::string OneDecimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", std::round(value * 10) / 10 + 0.0);
  return text;
}

std::string ShortDecimal(double value) {
  double tenths = std::round(value * 10);
  if (std::fmod(tenths, 10) != 0) return OneDecimal(value);
  return std::to_string((long long)(tenths / 10));
}

std::string PadRight(std::string_view text, int width) {
  std::string padded(text);
  int missing = width - Utf8Width(text);
  if (missing > 0) padded.append(size_t(missing), ' ');
  return padded;
}

std::string PadLeft(std::string_view text, int width) {
  int missing = width - Utf8Width(text);
  std::string padded(missing > 0 ? size_t(missing) : 0, ' ');
  return padded + std::string(text);
}

std::string HistoryWords(const StatsOptions& options) {
  if (options.logs.size() > 1) return "the " + std::to_string(options.logs.size()) + " histories";
  return options.logs.empty() ? std::string(HistoryFileName) : options.logs[0];
}

std::string ChoiceWords(const StatsOptions& options) {
  std::string words;
  if (options.named) words += " of " + ShownName(GameNamesOfArgument(options.name).typed);
  if (!options.choice.since.empty()) words += " since " + options.choice.since;
  return words;
}

std::string NoHistoryNote(const StatsOptions& options, bool historyFound) {
  if (historyFound) return "No games in " + HistoryWords(options) + " yet.";
  return "No history yet: keydash.log appears once a game is played in this folder.";
}

std::string NoGameReadNote(const StatsOptions& options) {
  return "No game in " + HistoryWords(options) + " could be read.";
}

std::string NoGamesNote(const StatsOptions& options) {
  return "No games" + ChoiceWords(options) + " in " + HistoryWords(options) + ".";
}
