#include "records/RaceRecord.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/Cp437.h"

namespace {

constexpr int TextBytes = 118;  // the fields and their padding
constexpr const char* RaceTag = "KEYDASH-RACE";
constexpr const char* RaceVersion = "1";
constexpr const char* LaneTag = "LANE";
constexpr int64_t MaxSecond = 99999999999;     // 11 digits
constexpr int64_t MaxCentisecond = 9999999999999;  // 13 digits

uint32_t Fnv1a(const uint8_t* bytes, int count) {
  uint32_t hash = 2166136261u;
  for (int i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

// The fields padded, the hash and the line end.
std::string Slot(std::string fields) {
  fields.resize(TextBytes, ' ');
  char hash[12];
  std::snprintf(hash, sizeof hash, " %08x\n", Fnv1a(reinterpret_cast<const uint8_t*>(fields.data()), TextBytes));
  return fields + hash;
}

// A name's own bytes where they are plain, %XX elsewhere.
std::string EncodeName(const String8& name) {
  std::string_view codes = name.View();
  while (!codes.empty() && codes.back() == ' ') codes.remove_suffix(1);
  std::string text;
  for (char c : codes) {
    uint8_t code = uint8_t(c);
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9') || code == '-') {
      text += char(code);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", code);
      text += escaped;
    }
  }
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A name a player may have: 1 to 8 characters of text, no small letter
// (names are kept in capitals), not ending in a blank (the padding).
bool DecodeName(std::string_view text, String8& name) {
  std::string codes;
  for (size_t i = 0; i < text.size(); ++i) {
    int code = uint8_t(text[i]);
    if (text[i] == '%') {
      if (i + 2 >= text.size()) return false;
      int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
      if (high < 0 || low < 0) return false;
      code = high * 16 + low;
      i += 2;
    }
    if (!Cp437IsText(uint8_t(code)) || (code >= 'a' && code <= 'z')) return false;
    codes += char(code);
    if (codes.size() > 8) return false;
  }
  if (codes.empty() || codes.back() == ' ') return false;
  codes.resize(8, ' ');
  name = String8(codes);
  return true;
}

// The fields of a slot whose hash is right and whose text is printable
// ASCII, one blank between two fields, blanks after the last.
bool SplitSlot(const uint8_t* slot, std::vector<std::string_view>& fields) {
  if (slot[TextBytes] != ' ' || slot[RaceSlotSize - 1] != '\n') return false;
  uint32_t stored = 0;
  for (int i = TextBytes + 1; i < RaceSlotSize - 1; ++i) {
    char c = char(slot[i]);
    int digit = HexDigit(c);
    if (digit < 0 || (c >= 'A' && c <= 'F')) return false;
    stored = stored * 16 + uint32_t(digit);
  }
  if (stored != Fnv1a(slot, TextBytes)) return false;
  std::string_view text(reinterpret_cast<const char*>(slot), TextBytes);
  size_t end = text.find_last_not_of(' ');
  if (end == std::string_view::npos) return false;
  text = text.substr(0, end + 1);
  for (char c : text)
    if (c < ' ' || c > '~') return false;
  fields.clear();
  size_t at = 0;
  for (;;) {
    size_t blank = text.find(' ', at);
    std::string_view field = text.substr(at, blank == std::string_view::npos ? std::string_view::npos : blank - at);
    if (field.empty()) return false;
    fields.push_back(field);
    if (blank == std::string_view::npos) return true;
    at = blank + 1;
  }
}

// A whole number of at most `digits` digits, no sign, no leading zero.
bool Natural(std::string_view text, int digits, int64_t& value) {
  if (text.empty() || int(text.size()) > digits || (text.size() > 1 && text[0] == '0')) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// A whole number from `low` to `high`, with a minus sign when negative.
bool Whole(std::string_view text, int64_t low, int64_t high, int64_t& value) {
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  if (!Natural(text, 5, value) || (negative && value == 0)) return false;
  if (negative) value = -value;
  return value >= low && value <= high;
}

}  // namespace

std::string EncodeRaceHeader(const RaceHeader& race) {
  char seed[20];
  std::snprintf(seed, sizeof seed, "%016llx", static_cast<unsigned long long>(race.seed));
  return Slot(std::string(RaceTag) + " " + RaceVersion + " " + std::to_string(race.opened) + " " +
              std::to_string(race.lastJoin) + " " + std::to_string(race.start) + " " + seed);
}

std::string EncodeRaceLane(const RaceLane& lane) {
  return Slot(std::string(LaneTag) + " " + char(lane.state) + " " + std::to_string(lane.beat) + " " +
              std::to_string(lane.score) + " " + std::to_string(lane.hits) + " " + std::to_string(lane.misses) +
              " " + char(lane.ending) + " " + EncodeName(lane.name));
}

// The times in order: a race is joined after it is opened and started
// after its last join.
bool DecodeRaceHeader(const uint8_t* slot, RaceHeader& race) {
  std::vector<std::string_view> f;
  if (!SplitSlot(slot, f) || f.size() != 6 || f[0] != RaceTag || f[1] != RaceVersion) return false;
  RaceHeader read;
  if (!Natural(f[2], 11, read.opened) || !Natural(f[3], 11, read.lastJoin) || !Natural(f[4], 11, read.start))
    return false;
  if (read.opened == 0 || read.lastJoin < read.opened || (read.start != 0 && read.start <= read.lastJoin))
    return false;
  if (read.opened > MaxSecond || f[5].size() != 16) return false;
  for (char c : f[5]) {
    int digit = HexDigit(c);
    if (digit < 0 || (c >= 'A' && c <= 'F')) return false;
    read.seed = read.seed * 16 + uint64_t(digit);
  }
  race = read;
  return true;
}

// The counts agree with each other and with the state: a finished lane
// says how it ended, any other says "-".
bool DecodeRaceLane(const uint8_t* slot, RaceLane& lane) {
  std::vector<std::string_view> f;
  if (!SplitSlot(slot, f) || f.size() != 8 || f[0] != LaneTag || f[1].size() != 1 || f[6].size() != 1)
    return false;
  RaceLane read;
  char state = f[1][0], ending = f[6][0];
  if (state != 'W' && state != 'L' && state != 'R' && state != 'F') return false;
  if (state == 'F' ? (ending != 'T' && ending != 'E' && ending != 'M') : ending != '-') return false;
  read.state = LaneState(state);
  read.ending = uint8_t(ending);
  int64_t score, hits, misses;
  if (!Natural(f[2], 13, read.beat) || read.beat > MaxCentisecond) return false;
  if (!Whole(f[3], -27, 9999, score) || !Whole(f[4], 0, 9999, hits) || !Whole(f[5], 0, 27, misses)) return false;
  if (score != hits - misses) return false;
  read.score = int16_t(score);
  read.hits = int16_t(hits);
  read.misses = int16_t(misses);
  if (!DecodeName(f[7], read.name)) return false;
  lane = read;
  return true;
}
