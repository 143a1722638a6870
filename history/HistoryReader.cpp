#include "history/HistoryReader.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "history/Calendar.h"
#include "history/Csv.h"
#include "platform/Cp437.h"
#include "records/PlayerName.h"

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

bool ReadCount(std::string_view text, int16_t& value) {
  int read;
  if (!ReadInteger(text, read) || read > MaxCount) return false;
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
// `plain` falls unless the items stand as the writer puts them: one blank
// between two, none before the first or after the last.
inline bool NextItem(const char*& at, const char* end, const char* list, bool& plain) {
  const char* from = at;
  while (at < end && *at == ' ') ++at;
  size_t gap = size_t(at - from);
  plain = plain && gap == (at == end || from == list ? 0 : 1);
  return at < end;
}

// Whether the digits of a whole number are as the line's writer writes
// them: no leading zero.
inline bool PlainDigits(std::string_view digits) { return digits.size() == 1 || digits[0] != '0'; }

// A count of 1 to 9 digits that closes its item, 0..MaxCount; `plain`
// falls when it has a leading zero.
inline bool ReadItemCount(const char*& at, const char* end, int16_t& count, bool& plain) {
  const char* start = at;
  uint32_t value = 0;
  for (; at < end && uint8_t(*at - '0') < 10; ++at) {
    if (at - start == 9) return false;
    value = value * 10 + uint32_t(*at - '0');
  }
  if (at == start || (at < end && *at != ' ') || value > uint32_t(MaxCount)) return false;
  plain = plain && PlainDigits(std::string_view(start, size_t(at - start)));
  count = int16_t(value);
  return true;
}

// The glyph of a key at the start of an item, "_" for the blank.
inline bool ReadItemGlyph(const char*& at, const char* end, uint8_t& key) {
  auto lead = static_cast<uint8_t>(*at);
  if (lead >= 0x20 && lead < 0x7F) {  // printable ASCII, nearly every key: its own code
    key = lead == '_' ? uint8_t(' ') : lead;
    ++at;
    return true;
  }
  char32_t character = 0;
  size_t length;
  if (ReadUtf8(std::string_view(at, size_t(end - at)), 0, character, length) != Utf8Form::Character) return false;
  int code = Cp437CodeOfGlyph(character);
  if (code <= 0) return false;
  key = uint8_t(code);
  at += length;
  return true;
}

// The key that starts an item and the mark after it ('=' or ':').
inline bool ReadItemKey(const char*& at, const char* end, uint8_t& key, char mark) {
  if (!ReadItemGlyph(at, end, key) || at == end || *at != mark) return false;
  ++at;
  return true;
}

// Whether `at` closes an item: the list's end or a blank.
inline bool ItemEnds(const char* at, const char* end) { return at == end || *at == ' '; }

// The value of an upper-case hexadecimal digit, -1 for any other character.
inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A key typed, the whole item, as AppendTypedKeyText writes it: "U+" and
// four digits for a control code or the underscore, else its glyph.
inline bool ReadItemTyped(const char*& at, const char* end, uint8_t& key) {
  if (end - at >= 6 && at[0] == 'U' && at[1] == '+' && ItemEnds(at + 6, end)) {
    int code = 0;
    for (int i = 2; i < 6; ++i) {
      int digit = HexDigit(at[i]);
      if (digit < 0) return false;
      code = code * 16 + digit;
    }
    if (code >= 0x20 && code != '_' && code != 0x7F) return false;  // a key with a glyph of its own
    key = uint8_t(code);
    at += 6;
    return true;
  }
  return ReadItemGlyph(at, end, key) && ItemEnds(at, end);
}

// A time as the lap marks show it, closing its item: up to four digits of
// whole seconds, a point and two digits ("14.92"), in hundredths.
inline bool ReadItemHundredths(const char*& at, const char* end, int32_t& hundredths, bool& plain) {
  const char* start = at;
  int32_t whole = 0;
  for (; at < end && uint8_t(*at - '0') < 10; ++at) {
    if (at - start == 4) return false;
    whole = whole * 10 + (*at - '0');
  }
  if (at == start || end - at < 3 || at[0] != '.' || uint8_t(at[1] - '0') >= 10 || uint8_t(at[2] - '0') >= 10)
    return false;
  plain = plain && PlainDigits(std::string_view(start, size_t(at - start)));
  hundredths = whole * 100 + (at[1] - '0') * 10 + (at[2] - '0');
  at += 3;
  return ItemEnds(at, end);
}

bool ReadHitsPerSecond(std::string_view list, std::array<int16_t, HistorySeconds>& hits, bool& plain) {
  const char* at = list.data();
  const char* end = at + list.size();
  size_t second = 0;
  for (; NextItem(at, end, list.data(), plain); ++second)
    if (second == hits.size() || !ReadItemCount(at, end, hits[second], plain)) return false;
  return second == hits.size();
}

// Kept into `hitsByKey` when `keep`, else only read.
bool ReadHitsByKey(std::string_view list, bool keep, std::vector<KeyHits>& hitsByKey, bool& plain) {
  hitsByKey.clear();
  const char* at = list.data();
  const char* end = at + list.size();
  while (NextItem(at, end, list.data(), plain)) {
    KeyHits hits;
    if (!ReadItemKey(at, end, hits.key, '=') || !ReadItemCount(at, end, hits.count, plain)) return false;
    if (keep) hitsByKey.push_back(hits);
  }
  return true;
}

// Every word must show in one column a character: code page 437 text.  The
// misses are counted whether kept or not.
bool ReadMissed(std::string_view list, bool keep, std::vector<KeyMiss>& missed, size_t& count, bool& plain) {
  count = 0;
  const char* at = list.data();
  const char* end = at + list.size();
  while (NextItem(at, end, list.data(), plain)) {
    uint8_t key;
    if (!ReadItemKey(at, end, key, ':')) return false;
    const char* word = at;
    bool printable = true;  // plain ASCII, nearly every word: code page 437 as it is
    for (; at < end && *at != ' '; ++at) printable &= uint8_t(*at - 0x20) < 0x5F;
    std::string_view text(word, size_t(at - word));
    if (!printable && !Utf8IsCp437(text)) return false;
    if (keep) {
      if (count == missed.size()) missed.emplace_back();
      missed[count].key = key;
      missed[count].word.assign(text);
      missed[count].second = 0;
      missed[count].typed = 0;
    }
    ++count;
  }
  if (keep) missed.resize(count);
  return true;
}

// The lap times: as many as the hundreds the score reached can have
// (`fewest` to `most`), kept into `laps` when `keep`.
bool ReadLaps(std::string_view list, bool keep, size_t fewest, size_t most, std::vector<int32_t>& laps,
              bool& plain) {
  if (keep) laps.clear();
  const char* at = list.data();
  const char* end = at + list.size();
  size_t count = 0;
  for (; NextItem(at, end, list.data(), plain); ++count) {
    int32_t lap;
    if (count == most || !ReadItemHundredths(at, end, lap, plain)) return false;
    if (keep) laps.push_back(lap);
  }
  return count >= fewest;
}

// One item for every miss, in the order of `missed`: `read` takes the item
// at `at` into the miss of its place (when `keep`: `missed` holds them
// all); false for a list of another length or an item it refuses.
template <class ReadItem>
bool ReadPerMiss(std::string_view list, size_t misses, bool& plain, ReadItem read) {
  const char* at = list.data();
  const char* end = at + list.size();
  size_t count = 0;
  for (; NextItem(at, end, list.data(), plain); ++count)
    if (count == misses || !read(at, end, count)) return false;
  return count == misses;
}

// The second of each miss, 1..60.
bool ReadMissSeconds(std::string_view list, bool keep, size_t misses, std::vector<KeyMiss>& missed, bool& plain) {
  return ReadPerMiss(list, misses, plain, [&](const char*& at, const char* end, size_t count) {
    int16_t second;
    if (!ReadItemCount(at, end, second, plain) || second < 1 || second > HistorySeconds) return false;
    if (keep) missed[count].second = int8_t(second);
    return true;
  });
}

// The key typed at each miss.
bool ReadTyped(std::string_view list, bool keep, size_t misses, std::vector<KeyMiss>& missed, bool& plain) {
  return ReadPerMiss(list, misses, plain, [&](const char*& at, const char* end, size_t count) {
    uint8_t key;
    if (!ReadItemTyped(at, end, key)) return false;
    if (keep) missed[count].typed = key;
    return true;
  });
}

// The mode's word: none for an ordinary game, one of this version's, or a
// later version's word (small letters, digits and "-", a letter first, up
// to 15 characters), read as Other with its word; anything else is no mode.
bool ReadMode(std::string_view text, PlayMode& mode, ModeText& word) {
  word = ModeText();
  mode = PlayMode::Ordinary;
  if (text.empty()) return true;
  for (PlayMode known : {PlayMode::Practice, PlayMode::Daily, PlayMode::Race}) {
    if (text == std::string_view(PlayModeWord(known))) {
      mode = known;
      return true;
    }
  }
  if (text.size() > 15 || text[0] < 'a' || text[0] > 'z') return false;
  for (char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  mode = PlayMode::Other;
  word = ModeText(text);
  return true;
}

// A name read from its glyphs; one of printable ASCII is its own codes.
bool ReadName(std::string_view text, String8& name) {
  for (char c : text)
    if (uint8_t(c) < 0x20 || uint8_t(c) >= 0x7F) return GameNameOfGlyphs(text, name);
  name = PlayerNameOf(text);
  return true;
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

// Whether the lists of a game of this name are kept.
bool KeepsLists(const HistoryScan& scan, const String8& name) {
  return scan.parts == GameParts::Whole || (scan.parts == GameParts::WholeOfChosen && NamedBy(name, scan.chosen));
}

// Whether a name is written as it stands: the game's own form of it, with
// nothing to quote.
bool PlainName(std::string_view text) {
  if (text.empty() || text.size() > 8 || text.front() == ' ' || text.back() == ' ') return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F && c != ',' && !(c >= 'a' && c <= 'z'); });
}

// Whether a count of the line's fields is written as it stands.
bool PlainNumber(std::string_view text) {
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  return !text.empty() && PlainDigits(text) && !(negative && text == "0");
}

// A miss rate as the writer writes it: the whole percent and one decimal.
bool PlainPercent(std::string_view text) {
  size_t point = text.find('.');
  return point != std::string_view::npos && point + 2 == text.size() && PlainDigits(text.substr(0, point));
}

// A later column's field: empty when its header lacks the column or the
// line ends before it (an older version's line, or a spreadsheet's that
// leaves out empty fields at its end).
std::string_view LaterField(const HistoryScan& scan, int column) {
  int at = scan.columns[column];
  return at >= 0 && size_t(at) < scan.fields.size() ? scan.fields[size_t(at)] : std::string_view();
}

// The later columns of a game whose other fields are read: none of the
// timed facts without its milliseconds, and with them as many laps as its
// score and hits allow and a second and a typed key for every miss.
bool ReadLaterFields(const HistoryScan& scan, GameEntry& game, bool keep, bool& plain) {
  std::string_view milliseconds = LaterField(scan, ColumnMilliseconds), laps = LaterField(scan, ColumnLaps),
                   seconds = LaterField(scan, ColumnMissSeconds), typed = LaterField(scan, ColumnTyped);
  if (!ReadMode(LaterField(scan, ColumnMode), game.mode, game.modeWord)) return false;
  game.laps.clear();
  game.timed = !milliseconds.empty();
  if (!game.timed) {
    game.milliseconds = 0;
    return laps.empty() && seconds.empty() && typed.empty();
  }
  int value;
  if (!ReadInteger(milliseconds, value) || value > HistoryMillis) return false;
  game.milliseconds = value;
  size_t most = size_t(std::min(game.hits / 100, HistoryMaxLaps));
  size_t fewest = size_t(std::min(std::max(game.score, int16_t(0)) / 100, HistoryMaxLaps));
  size_t misses = size_t(game.misses);
  plain = plain && PlainNumber(milliseconds);
  return ReadLaps(laps, keep, fewest, most, game.laps, plain) && ReadMissSeconds(seconds, keep, misses, game.missed, plain) &&
         ReadTyped(typed, keep, misses, game.missed, plain);
}

// Reads one game from the fields of a line, every field checked; false
// when one does not read.  `plain` falls unless every field is written as
// the line's writer writes it.
bool ReadGameFields(const HistoryScan& scan, GameEntry& game, bool& plain) {
  const std::vector<std::string_view>& fields = scan.fields;
  for (int column = 0; column < FirstLaterColumn; ++column)
    if (scan.columns[column] < 0 || size_t(scan.columns[column]) >= fields.size()) return false;
  auto field = [&](int column) { return fields[size_t(scan.columns[column])]; };
  if (!ReadStartInstant(field(ColumnStarted), game.startInstant)) return false;
  game.started = StartedText(field(ColumnStarted));  // at most 25 characters once read
  if (!ReadName(field(ColumnName), game.name)) return false;
  if (!ReadCount(field(ColumnHits), game.hits) || !ReadCount(field(ColumnMisses), game.misses)) return false;
  int score;
  if (!ReadInteger(field(ColumnScore), score, true) || score != game.hits - game.misses) return false;
  game.score = int16_t(score);
  if (!ReadPercent(field(ColumnMissRate), game.missRateTenths)) return false;
  if (!ReadEnd(field(ColumnEnded), game.ended)) return false;
  if (!ReadCount(field(ColumnSeconds), game.seconds) || game.seconds > HistorySeconds) return false;
  if (!ReadHitsPerSecond(field(ColumnHitsPerSecond), game.hitsPerSecond, plain)) return false;
  bool keep = KeepsLists(scan, game.name);
  if (!ReadHitsByKey(field(ColumnHitsByKey), keep, game.hitsByKey, plain)) return false;
  size_t misses;
  if (!ReadMissed(field(ColumnMissed), keep, game.missed, misses, plain)) return false;
  if (!keep) game.missed.clear();
  if (misses != size_t(game.misses)) return false;
  if (!ReadLaterFields(scan, game, keep, plain)) return false;
  plain = plain && PlainName(field(ColumnName)) && PlainNumber(field(ColumnHits)) && PlainNumber(field(ColumnMisses)) &&
          PlainNumber(field(ColumnScore)) && PlainPercent(field(ColumnMissRate)) && PlainNumber(field(ColumnSeconds));
  return true;
}

// A header line sets the columns; one that lacks a column every history
// has had makes the lines under it unreadable (and is itself one).  One
// without the later columns is an older version's: its lines lack them too.
void ReadHeader(HistoryScan& scan) {
  bool whole = true;
  for (int column = 0; column < HistoryColumnCount; ++column) {
    auto found = std::find(scan.fields.begin(), scan.fields.end(), std::string_view(HistoryColumnNames[column]));
    scan.columns[column] = found == scan.fields.end() ? -1 : int(found - scan.fields.begin());
    whole = whole && (found != scan.fields.end() || column >= FirstLaterColumn);
  }
  if (!whole) ++scan.skippedLines;
}

// Whether the columns are this version's, in its order, and no others.
bool ColumnsAsWritten(const HistoryScan& scan) {
  for (int column = 0; column < HistoryColumnCount; ++column)
    if (scan.columns[column] != column) return false;
  return scan.fields.size() == size_t(HistoryColumnCount);
}

// Whether the fields are those of a header: one of them is "started".
bool IsHeader(const std::vector<std::string_view>& fields) {
  const std::string_view started = HistoryColumnNames[ColumnStarted];
  for (std::string_view field : fields)
    if (field.size() == started.size() && field == started) return true;
  return false;
}

// The line without what is no part of it: a spreadsheet's byte order mark
// before the first, a CR before the line end.
std::string_view PlainLine(HistoryScan& scan, std::string_view line) {
  if (scan.firstLine && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  scan.firstLine = false;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The fields of a line split, a header read: Header, Damaged, or Game for
// a line whose fields are to be read.
LineKind SplitLine(HistoryScan& scan, std::string_view line) {
  if (!SplitCsvLine(line, scan.fields, scan.scratch)) {
    ++scan.skippedLines;
    return LineKind::Damaged;
  }
  if (!IsHeader(scan.fields)) return LineKind::Game;
  ReadHeader(scan);
  return LineKind::Header;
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
  instant = int64_t(DayNumberOf(year, month, day)) * 86400 + hour * 3600 + minute * 60 + second - offset;
  return true;
}

HistoryScan::HistoryScan() {
  for (int column = 0; column < HistoryColumnCount; ++column) columns[column] = column;
}

// A line given out of scan.line is let go at the next call.
static void LetGoOfLine(HistoryScan& scan) {
  if (!scan.lineGiven) return;
  scan.line.clear();
  scan.lineGiven = false;
}

bool NextHistoryLine(HistoryScan& scan, std::string_view& bytes, std::string_view& line) {
  LetGoOfLine(scan);
  while (!bytes.empty()) {
    size_t end = bytes.find('\n');
    std::string_view part = bytes.substr(0, end);
    if (!scan.overlong && scan.line.size() + part.size() > MaxHistoryLineBytes) {
      scan.overlong = true;  // longer than any line the game writes: damaged, and never held whole
      scan.line = std::string();
    }
    if (end == std::string_view::npos) {
      if (!scan.overlong) scan.line.append(part);
      bytes = std::string_view();
      return false;
    }
    bytes.remove_prefix(end + 1);
    if (scan.overlong) {
      ++scan.skippedLines;
      scan.firstLine = false;
      scan.overlong = false;
      continue;
    }
    if (scan.line.empty()) {
      line = part;  // the usual case: the whole line in this piece
      return true;
    }
    scan.line.append(part);
    line = scan.line;  // valid until the next call
    scan.lineGiven = true;
    return true;
  }
  return false;
}

void EndHistoryScan(HistoryScan& scan) {
  LetGoOfLine(scan);
  if (scan.overlong || !scan.line.empty()) ++scan.skippedLines;  // cut short: its line end never came
  scan.line = std::string();
  scan.overlong = false;
}

// The line kept with its game, when the scan keeps them and the line is
// the very line the game is written as.
LineKind ReadHistoryLine(HistoryScan& scan, std::string_view line, GameEntry& game) {
  std::string_view whole = line;
  line = PlainLine(scan, line);
  if (line.empty()) return LineKind::Empty;
  LineKind kind = SplitLine(scan, line);
  if (kind != LineKind::Game) return kind;
  bool plain = scan.keepsLines && line.size() == whole.size() && ColumnsAsWritten(scan) &&
               std::memchr(line.data(), '"', line.size()) == nullptr;
  if (!ReadGameFields(scan, game, plain)) {
    ++scan.skippedLines;
    return LineKind::Damaged;
  }
  if (plain) game.writtenLine.assign(line);
  else game.writtenLine.clear();
  return LineKind::Game;
}

bool HoldsHeaderName(std::string_view line) {
  static const std::string_view name = HistoryColumnNames[ColumnStarted];
  static const std::boyer_moore_horspool_searcher search(name.begin(), name.end());
  return std::search(line.begin(), line.end(), search) != line.end();
}

bool IsHeaderLine(std::string_view line) {
  if (!HoldsHeaderName(line)) return false;
  std::vector<std::string_view> fields;
  std::string scratch;
  return SplitCsvLine(line, fields, scratch) && IsHeader(fields);
}

// Nearly every line: the start first, unquoted, no header.
LineKind ReadHistoryLineStart(HistoryScan& scan, std::string_view line, bool holdsHeaderName, int64_t& startInstant) {
  line = PlainLine(scan, line);
  if (line.empty()) return LineKind::Empty;
  std::string_view started;
  if (scan.columns[ColumnStarted] == 0 && line[0] != '"' && !holdsHeaderName) {
    started = line.substr(0, line.find(','));
  } else {
    LineKind kind = SplitLine(scan, line);
    if (kind != LineKind::Game) return kind;
    int at = scan.columns[ColumnStarted];
    if (at >= 0 && size_t(at) < scan.fields.size()) started = scan.fields[size_t(at)];
  }
  if (ReadStartInstant(started, startInstant)) return LineKind::Game;
  ++scan.skippedLines;
  return LineKind::Damaged;
}

History ReadHistoryText(std::string_view text, GameParts parts, const NameArgument& chosen) {
  History history;
  HistoryScan scan;
  scan.parts = parts;
  scan.chosen = chosen;
  scan.keepsLines = parts == GameParts::Whole;
  std::string_view line;
  GameEntry game;
  auto read = [&](std::string_view whole) {
    if (ReadHistoryLine(scan, whole, game) != LineKind::Game) return;
    game.sequence = history.games.size();
    history.games.push_back(game);
  };
  while (NextHistoryLine(scan, text, line)) read(line);
  EndHistoryScan(scan);
  std::stable_sort(history.games.begin(), history.games.end(), StartedBefore);
  history.skippedLines = scan.skippedLines;
  return history;
}
