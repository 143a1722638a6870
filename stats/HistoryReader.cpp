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

// "12", "3.2" or "3.25" (rounded to tenths), 0..100.
bool ReadPercent(std::string_view text, int& tenths) {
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
  tenths = whole * 10 + fraction;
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
    int value;
    if (second >= hits.size() || !ReadCount(item, value)) return false;
    hits[second++] = int16_t(value);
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
    miss.word.assign(rest);
    missed.push_back(std::move(miss));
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
  game.started.assign(field(ColumnStarted));
  if (!GameNameOfGlyphs(field(ColumnName), game.name)) return false;
  if (!ReadCount(field(ColumnHits), game.hits) || !ReadCount(field(ColumnMisses), game.misses)) return false;
  if (!ReadInteger(field(ColumnScore), game.score, true) || game.score != game.hits - game.misses) return false;
  if (!ReadPercent(field(ColumnMissRate), game.missRateTenths)) return false;
  if (!ReadEnd(field(ColumnEnded), game.ended)) return false;
  if (!ReadInteger(field(ColumnSeconds), game.seconds) || game.seconds > 60) return false;
  if (!ReadHitsPerSecond(field(ColumnHitsPerSecond), game.hitsPerSecond)) return false;
  if (!field(ColumnHitsByKey).empty() && !ReadHitsByKey(field(ColumnHitsByKey), game.hitsByKey)) return false;
  if (!ReadMissed(field(ColumnMissed), game.missed)) return false;
  return game.missed.size() == size_t(game.misses);
}

namespace {

// The reading of a history, line by line.
struct HistoryScan {
  History history;
  int columns[HistoryColumnCount];
  std::vector<std::string_view> fields;
  std::string scratch;

  HistoryScan() {
    for (int column = 0; column < HistoryColumnCount; ++column) columns[column] = column;
  }

  // A header line sets the columns; one that lacks a column this version
  // reads makes the lines under it unreadable (and is itself one).
  void ReadHeader() {
    bool whole = true;
    for (int column = 0; column < HistoryColumnCount; ++column) {
      auto found = std::find(fields.begin(), fields.end(), HistoryColumnNames[column]);
      columns[column] = found == fields.end() ? -1 : int(found - fields.begin());
      whole = whole && found != fields.end();
    }
    if (!whole) ++history.skippedLines;
  }

  void ReadLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) return;
    if (!SplitCsvLine(line, fields, scratch)) {
      ++history.skippedLines;
      return;
    }
    if (std::find(fields.begin(), fields.end(), HistoryColumnNames[ColumnStarted]) != fields.end()) {
      ReadHeader();
      return;
    }
    GameEntry game;
    if (ReadGameFields(fields, columns, game)) {
      history.games.push_back(std::move(game));
    } else {
      ++history.skippedLines;
    }
  }
};

}  // namespace

History ReadHistoryText(std::string_view text) {
  HistoryScan scan;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte order mark from a spreadsheet
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
      ++scan.history.skippedLines;  // cut short: its line end never came
      break;
    }
    scan.ReadLine(text.substr(at, end - at));
    at = end + 1;
  }
  auto earlier = [](const GameEntry& a, const GameEntry& b) { return a.startInstant < b.startInstant; };
  std::vector<GameEntry>& games = scan.history.games;
  if (!std::is_sorted(games.begin(), games.end(), earlier)) std::stable_sort(games.begin(), games.end(), earlier);
  return std::move(scan.history);
}
