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
    if (text == std::string_view(GameEndWord(candidate))) {
      ended = candidate;
      return true;
    }
  }
  return false;
}

// The lists are read in place, item by item, from `at` to `end`: an item
// runs to the next blank (or the end), and blanks between items may be
// several.

// Past the blanks before the next item; false at the end of the list.
inline bool NextItem(const char*& at, const char* end) {
  while (at < end && *at == ' ') ++at;
  return at < end;
}

// A count of 1 to 9 digits that closes its item, 0..MaxCount.
inline bool ReadItemCount(const char*& at, const char* end, int16_t& count) {
  const char* start = at;
  uint32_t value = 0;
  for (; at < end && uint8_t(*at - '0') < 10; ++at) {
    if (at - start == 9) return false;
    value = value * 10 + uint32_t(*at - '0');
  }
  if (at == start || (at < end && *at != ' ') || value > uint32_t(MaxCount)) return false;
  count = int16_t(value);
  return true;
}

// The key that starts an item, "_" for the blank.
inline bool ReadItemKey(const char*& at, const char* end, uint8_t& key) {
  auto lead = static_cast<uint8_t>(*at);
  if (lead < 0x80) {  // ASCII, nearly every key: the printable ones are their own code
    if (lead < 0x20 || lead == 0x7F) return false;
    key = lead == '_' ? uint8_t(' ') : lead;
    ++at;
    return true;
  }
  size_t length = 0;
  char32_t character;
  if (!NextUtf8(std::string_view(at, size_t(end - at)), length, character)) return false;
  int code = Cp437CodeOfGlyph(character);
  if (code <= 0) return false;
  key = uint8_t(code);
  at += length;
  return true;
}

// The key of an item and the mark after it ('=' or ':').
inline bool ReadItemKey(const char*& at, const char* end, uint8_t& key, char mark) {
  if (!ReadItemKey(at, end, key) || at == end || *at != mark) return false;
  ++at;
  return true;
}

bool ReadHitsPerSecond(std::string_view list, std::array<int16_t, 60>& hits) {
  const char* at = list.data();
  const char* end = at + list.size();
  size_t second = 0;
  for (; NextItem(at, end); ++second)
    if (second == hits.size() || !ReadItemCount(at, end, hits[second])) return false;
  return second == hits.size();
}

// The items of the list under way, read before they are kept: the game's
// list is then made at its length in one allocation, the items never
// counted beforehand.
std::vector<KeyHits> HitsRead;
std::vector<KeyMiss> MissesRead;

bool ReadHitsByKey(std::string_view list, std::vector<KeyHits>& hitsByKey) {
  HitsRead.clear();
  const char* at = list.data();
  const char* end = at + list.size();
  while (NextItem(at, end)) {
    KeyHits hits;
    if (!ReadItemKey(at, end, hits.key, '=') || !ReadItemCount(at, end, hits.count)) return false;
    HitsRead.push_back(hits);
  }
  hitsByKey.assign(HitsRead.begin(), HitsRead.end());
  return true;
}

bool ReadMissed(std::string_view list, std::vector<KeyMiss>& missed) {
  MissesRead.clear();
  const char* at = list.data();
  const char* end = at + list.size();
  while (NextItem(at, end)) {
    KeyMiss miss;
    if (!ReadItemKey(at, end, miss.key, ':')) return false;
    const char* word = at;
    bool printable = true;  // plain ASCII, nearly every word: code page 437 as it is
    for (; at < end && *at != ' '; ++at) printable &= uint8_t(*at - 0x20) < 0x5F;
    std::string_view text(word, size_t(at - word));
    if (!printable && !Utf8IsCp437(text)) return false;  // so every character shows in one column
    miss.word = MissWord(text);
    MissesRead.push_back(miss);
  }
  missed.assign(MissesRead.begin(), MissesRead.end());
  return true;
}

// A name read from its glyphs; one of printable ASCII is its own codes.
bool ReadName(std::string_view text, String8& name) {
  for (char c : text)
    if (uint8_t(c) < 0x20 || uint8_t(c) >= 0x7F) return GameNameOfGlyphs(text, name);
  name = GameName(text);
  return true;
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

// The days of a month of the proleptic Gregorian calendar.
int DaysInMonth(int year, int month) {
  static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return Days[month - 1] + (month == 2 && leap ? 1 : 0);
}

// `width` digits at `at`, between `low` and `high`.
bool Digits(std::string_view text, size_t at, size_t width, int low, int high, int& value) {
  if (at + width > text.size()) return false;
  value = 0;
  for (size_t i = at; i < at + width; ++i) {
    if (uint8_t(text[i] - '0') >= 10) return false;
    value = value * 10 + (text[i] - '0');
  }
  return value >= low && value <= high;
}

}  // namespace

bool ReadStartInstant(std::string_view text, int64_t& instant) {
  int year, month, day, hour, minute, second;
  if (!Digits(text, 0, 4, 1, 9999, year) || text.size() < 19 || text[4] != '-' || text[7] != '-' ||
      (text[10] != 'T' && text[10] != ' ') || text[13] != ':' || text[16] != ':')
    return false;
  if (!Digits(text, 5, 2, 1, 12, month) || !Digits(text, 8, 2, 1, 31, day) || !Digits(text, 11, 2, 0, 23, hour) ||
      !Digits(text, 14, 2, 0, 59, minute) || !Digits(text, 17, 2, 0, 60, second) ||
      day > DaysInMonth(year, month))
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
  if (!ReadStartInstant(field(ColumnStarted), game.startInstant)) return false;
  game.started = StartedText(field(ColumnStarted));  // at most 25 characters once read
  if (!ReadName(field(ColumnName), game.name)) return false;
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
    auto found = std::find(scan.fields.begin(), scan.fields.end(), std::string_view(HistoryColumnNames[column]));
    scan.columns[column] = found == scan.fields.end() ? -1 : int(found - scan.fields.begin());
    whole = whole && found != scan.fields.end();
  }
  if (!whole) ++history.skippedLines;
}

// Whether the fields are those of a header: one of them is "started".
bool IsHeader(const std::vector<std::string_view>& fields) {
  const std::string_view started = HistoryColumnNames[ColumnStarted];
  for (std::string_view field : fields)
    if (field.size() == started.size() && field == started) return true;
  return false;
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
  if (IsHeader(scan.fields)) {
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

namespace {

// Whether the games are in order already, as a history nearly always is.
bool InOrder(const std::vector<GameEntry>& games, const std::vector<uint32_t>& rank) {
  for (size_t i = 1; i < games.size(); ++i) {
    int64_t before = games[i - 1].startInstant, after = games[i].startInstant;
    if (after < before || (after == before && rank[i] < rank[i - 1])) return false;
  }
  return true;
}

// Where each game goes: the index of the game to stand at each place.  The
// index breaks the last ties, as a stable sort would.  Only indexes are
// sorted, nothing else allocated beside the games.
std::vector<uint32_t> OrderOf(const std::vector<GameEntry>& games, const std::vector<uint32_t>& rank) {
  std::vector<uint32_t> order(games.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    if (games[a].startInstant != games[b].startInstant) return games[a].startInstant < games[b].startInstant;
    return rank[a] != rank[b] ? rank[a] < rank[b] : a < b;
  });
  return order;
}

}  // namespace

void OrderGames(std::vector<GameEntry>& games, std::vector<uint32_t>& rank) {
  if (InOrder(games, rank)) return;
  std::vector<uint32_t> order = OrderOf(games, rank);
  // The games moved into that order in place, one cycle of the permutation
  // at a time: no second copy of a long history.
  for (uint32_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) continue;
    GameEntry held = std::move(games[start]);
    uint32_t heldRank = rank[start];
    uint32_t at = start;
    while (order[at] != start) {
      uint32_t from = order[at];
      __builtin_prefetch(&games[order[from]]);  // the game after: far off when a long stretch moves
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
