#include "stats/HistoryReader.h"

#include <algorithm>

#include "stats/CsvFields.h"
#include "stats/HistoryFormat.h"
#include "stats/PlayerNames.h"
#include "stats/Utf8.h"

namespace {

constexpr int MaxCount = 32767;  // the game counts in 16 bits

// A whole number of up to 9 digits, with a minus sign when `signedOk`.
bool ReadInteger(std::string_view text, int& value, bool signedOk = false) {
  bool negative = signedOk && !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty() || text.size() > 9) return false;
  int result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + (c - '0');
  }
  value = negative ? -result : result;
  return true;
}

bool ReadCount(std::string_view text, int& value) { return ReadInteger(text, value) && value <= MaxCount; }

bool ReadCount(std::string_view text, int16_t& value) {
  int read;
  if (!ReadCount(text, read)) return false;
  value = int16_t(read);
  return true;
}

// "12", "3.2" or "3.25" (rounded to tenths), 0..100.
bool ReadPercent(std::string_view text, int16_t& tenths) {
  size_t point = text.find('.');
  int whole = 0;
  if (!ReadInteger(text.substr(0, point), whole) || whole > 100) return false;
  int fraction = 0;
  if (point != std::string_view::npos) {
    std::string_view digits = text.substr(point + 1);
    if (digits.empty()) return false;
    for (char c : digits)
      if (c < '0' || c > '9') return false;
    fraction = digits[0] - '0' + (digits.size() > 1 && digits[1] >= '5' ? 1 : 0);
  }
  tenths = int16_t(whole * 10 + fraction);
  return tenths <= 1000;
}

bool ReadEnd(std::string_view text, GameEnd& ended) {
  for (GameEnd candidate : {GameEnd::Time, GameEnd::Escape, GameEnd::Misses}) {
    if (text == GameEndWord(candidate)) {
      ended = candidate;
      return true;
    }
  }
  return false;
}

// Calls `item` for each blank-separated item of a list; false as soon as
// one does not read.
template <typename Item>
bool ForEachItem(std::string_view list, Item item) {
  size_t at = 0;
  while (at < list.size()) {
    if (list[at] == ' ') {
      ++at;
      continue;
    }
    size_t end = list.find(' ', at);
    if (end == std::string_view::npos) end = list.size();
    if (!item(list.substr(at, end - at))) return false;
    at = end;
  }
  return true;
}

bool ReadHitsPerSecond(std::string_view list, std::array<int16_t, 60>& hits) {
  size_t second = 0;
  bool ok = ForEachItem(list, [&](std::string_view item) {
    if (second >= hits.size() || !ReadCount(item, hits[second])) return false;
    ++second;
    return true;
  });
  return ok && second == hits.size();
}

// The key at the start of an item and what follows it, "_" for the blank.
bool ReadKey(std::string_view item, uint8_t& key, std::string_view& rest) {
  size_t at = 0;
  char32_t character;
  if (!NextUtf8(item, at, character)) return false;
  int code = character == '_' ? ' ' : Cp437CodeOfGlyph(character);
  if (code <= 0) return false;
  key = uint8_t(code);
  rest = item.substr(at);
  return true;
}

// Items of a list at most: one more than its blanks.
size_t MostItems(std::string_view list) { return size_t(std::count(list.begin(), list.end(), ' ')) + 1; }

bool ReadHitsByKey(std::string_view list, std::vector<KeyHits>& hitsByKey) {
  hitsByKey.reserve(MostItems(list));
  return ForEachItem(list, [&](std::string_view item) {
    KeyHits hits;
    std::string_view rest;
    if (!ReadKey(item, hits.key, rest) || rest.empty() || rest[0] != '=') return false;
    if (!ReadCount(rest.substr(1), hits.count)) return false;
    hitsByKey.push_back(hits);
    return true;
  });
}

bool ReadMissed(std::string_view list, std::vector<KeyMiss>& missed) {
  if (!list.empty()) missed.reserve(MostItems(list));
  return ForEachItem(list, [&](std::string_view item) {
    KeyMiss miss;
    std::string_view rest;
    if (!ReadKey(item, miss.key, rest) || rest.empty() || rest[0] != ':') return false;
    rest.remove_prefix(1);
    if (!Utf8IsCp437(rest)) return false;  // so every character shows in one column
    miss.word = MissWord(rest);
    missed.push_back(miss);
    return true;
  });
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int year, int month, int day) {
  year -= month <= 2;
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t yearOfEra = year - era * 400;
  int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// `width` digits at `at`, between `low` and `high`.
bool Digits(std::string_view text, size_t at, size_t width, int low, int high, int& value) {
  if (at + width > text.size()) return false;
  if (!ReadInteger(text.substr(at, width), value)) return false;
  return value >= low && value <= high;
}

}  // namespace

bool ReadStartInstant(std::string_view text, int64_t& instant) {
  int year, month, day, hour, minute, second;
  if (!Digits(text, 0, 4, 1, 9999, year) || text.size() < 19 || text[4] != '-' || text[7] != '-' ||
      (text[10] != 'T' && text[10] != ' ') || text[13] != ':' || text[16] != ':')
    return false;
  if (!Digits(text, 5, 2, 1, 12, month) || !Digits(text, 8, 2, 1, 31, day) || !Digits(text, 11, 2, 0, 23, hour) ||
      !Digits(text, 14, 2, 0, 59, minute) || !Digits(text, 17, 2, 0, 60, second))
    return false;
  std::string_view zone = text.substr(19);
  int offset = 0;
  if (zone == "Z" || zone.empty()) {
    offset = 0;
  } else if ((zone[0] == '+' || zone[0] == '-') && (zone.size() == 6 || zone.size() == 5)) {
    int hours, minutes;
    size_t minutesAt = zone.size() == 6 ? 4 : 3;
    if (zone.size() == 6 && zone[3] != ':') return false;
    if (!Digits(zone, 1, 2, 0, 23, hours) || !Digits(zone, minutesAt, 2, 0, 59, minutes)) return false;
    offset = (zone[0] == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
  } else {
    return false;
  }
  instant = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
  return true;
}

bool ReadGameFields(const std::vector<std::string_view>& fields, const int* columns, GameEntry& game) {
  auto field = [&](int column) { return fields[size_t(columns[column])]; };
  for (int column = 0; column < HistoryColumnCount; ++column)
    if (columns[column] < 0 || size_t(columns[column]) >= fields.size()) return false;
  game = GameEntry();
  if (!ReadStartInstant(field(ColumnStarted), game.startInstant)) return false;
  game.started = StartedText(field(ColumnStarted));  // at most 25 characters once read
  if (!GameNameOfGlyphs(field(ColumnName), game.name)) return false;
  if (!ReadCount(field(ColumnHits), game.hits) || !ReadCount(field(ColumnMisses), game.misses)) return false;
  int score;
  if (!ReadInteger(field(ColumnScore), score, true) || score != game.hits - game.misses) return false;
  game.score = int16_t(score);
  if (!ReadPercent(field(ColumnMissRate), game.missRateTenths)) return false;
  if (!ReadEnd(field(ColumnEnded), game.ended)) return false;
  if (!ReadCount(field(ColumnSeconds), game.seconds) || game.seconds > 60) return false;
  if (!ReadHitsPerSecond(field(ColumnHitsPerSecond), game.hitsPerSecond)) return false;
  if (!field(ColumnHitsByKey).empty() && !ReadHitsByKey(field(ColumnHitsByKey), game.hitsByKey)) return false;
  if (!ReadMissed(field(ColumnMissed), game.missed)) return false;
  return game.missed.size() == size_t(game.misses);
}

HistoryScan::HistoryScan() {
  for (int column = 0; column < HistoryColumnCount; ++column) columns[column] = column;
}

namespace {

// A header line sets the columns; one that lacks a column this version
// reads makes the lines under it unreadable (and is itself one).
void ReadHeader(HistoryScan& scan, History& history) {
  bool whole = true;
  for (int column = 0; column < HistoryColumnCount; ++column) {
    auto found = std::find(scan.fields.begin(), scan.fields.end(), HistoryColumnNames[column]);
    scan.columns[column] = found == scan.fields.end() ? -1 : int(found - scan.fields.begin());
    whole = whole && found != scan.fields.end();
  }
  if (!whole) ++history.skippedLines;
}

// One whole line, its line end removed.
void ReadLine(HistoryScan& scan, History& history, std::string_view line) {
  if (scan.firstLine && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);  // a spreadsheet's byte order mark
  scan.firstLine = false;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty()) return;
  if (!SplitCsvLine(line, scan.fields, scan.scratch)) {
    ++history.skippedLines;
    return;
  }
  if (std::find(scan.fields.begin(), scan.fields.end(), HistoryColumnNames[ColumnStarted]) != scan.fields.end()) {
    ReadHeader(scan, history);
    return;
  }
  history.games.emplace_back();
  if (!ReadGameFields(scan.fields, scan.columns, history.games.back())) {
    history.games.pop_back();
    ++history.skippedLines;
  }
}

}  // namespace

void ScanHistoryBytes(HistoryScan& scan, History& history, std::string_view bytes) {
  while (!bytes.empty()) {
    size_t end = bytes.find('\n');
    std::string_view part = bytes.substr(0, end);
    if (!scan.overlong && scan.line.size() + part.size() > MaxHistoryLineBytes) {
      scan.overlong = true;  // longer than any line the game writes: damaged, and never held whole
      scan.line = std::string();
    }
    if (end == std::string_view::npos) {
      if (!scan.overlong) scan.line.append(part);
      return;
    }
    if (scan.overlong) {
      ++history.skippedLines;
      scan.firstLine = false;
    } else if (scan.line.empty()) {
      ReadLine(scan, history, part);  // the usual case: the whole line in this piece
    } else {
      scan.line.append(part);
      ReadLine(scan, history, scan.line);
    }
    scan.line.clear();
    scan.overlong = false;
    bytes.remove_prefix(end + 1);
  }
}

void EndHistoryScan(HistoryScan& scan, History& history) {
  if (scan.overlong || !scan.line.empty()) ++history.skippedLines;  // cut short: its line end never came
  scan.line = std::string();
  scan.overlong = false;
}

void OrderGames(std::vector<GameEntry>& games, std::vector<uint32_t>& rank) {
  std::vector<uint32_t> order(games.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  auto earlier = [&](uint32_t a, uint32_t b) {
    if (games[a].startInstant != games[b].startInstant) return games[a].startInstant < games[b].startInstant;
    return rank[a] != rank[b] ? rank[a] < rank[b] : a < b;
  };
  if (std::is_sorted(order.begin(), order.end(), earlier)) return;
  std::sort(order.begin(), order.end(), earlier);
  // The games moved into that order in place, one cycle of the permutation
  // at a time: no second copy of a long history.
  for (uint32_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) continue;
    GameEntry held = std::move(games[start]);
    uint32_t heldRank = rank[start];
    uint32_t at = start;
    while (order[at] != start) {
      uint32_t from = order[at];
      games[at] = std::move(games[from]);
      rank[at] = rank[from];
      order[at] = at;
      at = from;
    }
    games[at] = std::move(held);
    rank[at] = heldRank;
    order[at] = at;
  }
}

void OrderGames(std::vector<GameEntry>& games) {
  std::vector<uint32_t> rank(games.size(), 0);
  OrderGames(games, rank);
}

History ReadHistoryText(std::string_view text) {
  HistoryScan scan;
  History history;
  ScanHistoryBytes(scan, history, text);
  EndHistoryScan(scan, history);
  OrderGames(history.games);
  return history;
}
