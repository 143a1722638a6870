/*
 * Supplies the words keydash.log uses for its columns, game endings and modes. The names must
 * stand in the order of HistoryColumn, since the header line is joined from them as they come.
 */
#include "history/Columns.h"

const char* const HistoryColumnNames[HistoryColumnCount] = {
    "started", "name", "hits", "misses", "score", "miss_rate",
    "ended", "seconds", "hits_per_second", "hits_by_key", "missed",
    "milliseconds", "laps", "miss_seconds", "typed", "mode"};

std::string HistoryHeaderLine() {
  std::string header;
  for (const char* name : HistoryColumnNames) header += std::string(header.empty() ? "" : ",") + name;
  return header + "\n";
}

const char* GameEndWord(GameEnd ended) {
  switch (ended) {
    case GameEnd::Escape: return "escape";
    case GameEnd::Misses: return "misses";
    // Time leaves the switch for the return below, which also serves a value outside the enum.
    case GameEnd::Time: break;
  }
  return "time";
}

const char* PlayModeWord(PlayMode mode) {
  switch (mode) {
    case PlayMode::Practice: return "practice";
    case PlayMode::Daily: return "daily";
    case PlayMode::Race: return "race";
    case PlayMode::Ordinary:
    case PlayMode::Other: break;
  }
  return "";
}
