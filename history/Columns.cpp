#include "history/Columns.h"

const char* const HistoryColumnNames[HistoryColumnCount] = {
    "started", "name", "hits", "misses", "score", "miss_rate",
    "ended", "seconds", "hits_per_second", "hits_by_key", "missed"};

std::string HistoryHeaderLine() {
  std::string header;
  for (const char* name : HistoryColumnNames) header += std::string(header.empty() ? "" : ",") + name;
  return header + "\n";
}

const char* GameEndWord(GameEnd ended) {
  switch (ended) {
    case GameEnd::Escape: return "escape";
    case GameEnd::Misses: return "misses";
    case GameEnd::Time: break;
  }
  return "time";
}
