#include "stats/HistoryFormat.h"

#include "platform/Cp437.h"
#include "stats/CsvFields.h"
#include "stats/PlayerNames.h"
#include "stats/Utf8.h"

const char* const HistoryColumnNames[HistoryColumnCount] = {
    "started", "name", "hits", "misses", "score", "miss_rate",
    "ended", "seconds", "hits_per_second", "hits_by_key", "missed"};

std::string HistoryHeader() {
  std::string header;
  for (int column = 0; column < HistoryColumnCount; ++column) {
    if (column > 0) header += ',';
    header += HistoryColumnNames[column];
  }
  return header;
}

const char* GameEndWord(GameEnd ended) {
  switch (ended) {
    case GameEnd::Time: return "time";
    case GameEnd::Escape: return "escape";
    case GameEnd::Misses: return "misses";
  }
  return "time";
}

std::string KeyText(uint8_t key) {
  if (key == ' ') return "_";
  std::string text;
  AppendUtf8(text, Cp437ToUnicode(key));
  return text;
}

// The name as the game keeps it, trailing blanks dropped.
static std::string NameField(const GameEntry& game) { return ShownName(game.name); }

std::string HistoryLine(const GameEntry& game) {
  std::string line = game.started + ",";
  AppendCsvField(line, NameField(game));
  line += "," + std::to_string(game.hits) + "," + std::to_string(game.misses) + "," + std::to_string(game.score);
  line += "," + std::to_string(game.missRateTenths / 10) + "." + std::to_string(game.missRateTenths % 10);
  line += std::string(",") + GameEndWord(game.ended) + "," + std::to_string(game.seconds) + ",";
  for (size_t s = 0; s < game.hitsPerSecond.size(); ++s) {
    if (s > 0) line += ' ';
    line += std::to_string(game.hitsPerSecond[s]);
  }
  std::string list;
  for (const KeyHits& hits : game.hitsByKey) {
    if (!list.empty()) list += ' ';
    list += KeyText(hits.key) + "=" + std::to_string(hits.count);
  }
  line += ",";
  AppendCsvField(line, list);
  list.clear();
  for (const KeyMiss& miss : game.missed) {
    if (!list.empty()) list += ' ';
    list += KeyText(miss.key) + ":" + miss.word;
  }
  line += ",";
  AppendCsvField(line, list);
  return line;
}
