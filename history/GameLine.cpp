#include "stats/HistoryFormat.h"

#include "platform/Cp437.h"
#include "stats/CsvFields.h"
#include "stats/PlayerNames.h"
#include "stats/Utf8.h"

const char* const HistoryColumnNames[HistoryColumnCount] = {
    "started", "name", "hits", "misses", "score", "miss_rate",
    "ended", "seconds", "hits_per_second", "hits_by_key", "missed"};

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

// Appends a whole number in decimal.
static void AppendNumber(std::string& out, long value) {
  char digits[24];
  int n = 0;
  unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do digits[n++] = char('0' + magnitude % 10);
  while ((magnitude /= 10) != 0);
  if (value < 0) out += '-';
  while (n > 0) out += digits[--n];
}

// Appends a list field: the items separated by blanks, quoted if need be
// (a comma or a quote as an expected character).
template <typename Items, typename Item>
static void AppendList(std::string& out, const Items& items, Item appendItem) {
  size_t start = out.size();
  for (const auto& item : items) {
    if (out.size() > start) out += ' ';
    appendItem(item);
  }
  std::string_view list = std::string_view(out).substr(start);
  if (list.find_first_of(",\"") == std::string_view::npos) return;
  std::string plain(list);
  out.resize(start);
  AppendCsvField(out, plain);
}

void AppendGameEntryLine(std::string& out, const GameEntry& game) {
  out += game.started.View();
  out += ',';
  AppendCsvField(out, ShownName(game.name));  // the name as the game keeps it, trailing blanks dropped
  for (long value : {long(game.hits), long(game.misses), long(game.score)}) {
    out += ',';
    AppendNumber(out, value);
  }
  out += ',';
  AppendNumber(out, game.missRateTenths / 10);
  out += '.';
  AppendNumber(out, game.missRateTenths % 10);
  out += ',';
  out += GameEndWord(game.ended);
  out += ',';
  AppendNumber(out, game.seconds);
  out += ',';
  AppendList(out, game.hitsPerSecond, [&](int16_t hits) { AppendNumber(out, hits); });
  out += ',';
  AppendList(out, game.hitsByKey, [&](const KeyHits& hits) {
    out += KeyText(hits.key);
    out += '=';
    AppendNumber(out, hits.count);
  });
  out += ',';
  AppendList(out, game.missed, [&](const KeyMiss& miss) {
    out += KeyText(miss.key);
    out += ':';
    out += std::string_view(miss.word);
  });
}

std::string GameEntryLine(const GameEntry& game) {
  std::string line;
  AppendGameEntryLine(line, game);
  return line;
}
