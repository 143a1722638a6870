#include "records/DumpReader.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

constexpr uint8_t CarriageReturn = 13;
constexpr uint8_t LineFeed = 10;
constexpr long long ExponentLimit = 1000000;  // far past any Real48, short of overflow

// A decimal digit.
static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a hexadecimal digit of either case, -1 for any other character.
static int HexDigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Take an optional sign off the front of a token; true for a minus.
static bool TakeSign(std::string_view& token) {
  if (token.empty() || (token[0] != '+' && token[0] != '-')) return false;
  bool negative = token[0] == '-';
  token.remove_prefix(1);
  return negative;
}

// Sign, then the "$" form or decimal digits, checked against the range as
// the digits come.
bool ParseDumpInteger(std::string_view token, int32_t& value) {
  bool negative = TakeSign(token);
  uint64_t magnitude = 0;
  if (!token.empty() && token[0] == '$') {
    token.remove_prefix(1);
    if (token.empty()) return false;
    for (char c : token) {
      int digit = HexDigitValue(c);
      if (digit < 0) return false;
      magnitude = magnitude * 16 + uint64_t(digit);
      if (magnitude > 0xFFFFFFFFu) return false;
    }
    uint32_t pattern = uint32_t(magnitude);
    if (negative) pattern = 0u - pattern;
    value = std::bit_cast<int32_t>(pattern);
    return true;
  }
  if (token.empty()) return false;
  uint64_t limit = negative ? uint64_t(1) << 31 : (uint64_t(1) << 31) - 1;
  for (char c : token) {
    if (!IsDigit(c)) return false;
    magnitude = magnitude * 10 + uint64_t(c - '0');
    if (magnitude > limit) return false;
  }
  value = negative ? int32_t(-int64_t(magnitude)) : int32_t(magnitude);
  return true;
}

// A decimal magnitude 0.digits x 10^point, without leading or trailing
// zeros in `digits` (empty for 0).
struct DecimalNumber {
  std::string digits;
  long long point = 0;
};

// Check the form of an unsigned real token and make its DecimalNumber.
static bool SplitReal(std::string_view token, DecimalNumber& number) {
  size_t at = 0;
  std::string digits;
  while (at < token.size() && IsDigit(token[at])) digits += token[at++];
  if (digits.empty()) return false;
  long long point = (long long)digits.size();
  if (at < token.size() && token[at] == '.') {
    size_t first = ++at;
    while (at < token.size() && IsDigit(token[at])) digits += token[at++];
    if (at == first) return false;
  }
  if (at < token.size() && (token[at] == 'E' || token[at] == 'e')) {
    std::string_view exponent = token.substr(at + 1);
    bool negative = TakeSign(exponent);
    if (exponent.empty()) return false;
    long long value = 0;
    for (char c : exponent) {
      if (!IsDigit(c)) return false;
      if (value < ExponentLimit) value = value * 10 + (c - '0');
    }
    point += negative ? -value : value;
    at = token.size();
  }
  if (at != token.size()) return false;
  size_t leading = digits.find_first_not_of('0');
  if (leading == std::string::npos) {
    number = DecimalNumber{};
    return true;
  }
  size_t trailing = digits.find_last_not_of('0');
  number.digits = digits.substr(leading, trailing + 1 - leading);
  number.point = point - (long long)leading;
  return true;
}

// -1, 0 or 1 as the magnitude a is below, equal to or above b.
static int CompareDecimals(const DecimalNumber& a, const DecimalNumber& b) {
  if (a.digits.empty() || b.digits.empty()) return int(!a.digits.empty()) - int(!b.digits.empty());
  if (a.point != b.point) return a.point < b.point ? -1 : 1;
  int order = a.digits.compare(b.digits);
  return (order > 0) - (order < 0);
}

// True when a double lies exactly halfway between two neighbouring Real48
// values (its 13 bits below the Real48 fraction are 1 and twelve 0s).
static bool HalfwayBetweenReal48s(double x) {
  uint64_t bits = std::bit_cast<uint64_t>(x);
  return std::isnormal(x) && (bits & 0x1FFF) == 0x1000;
}

// The nearest Real48 to a decimal magnitude.  The double nearest to it is
// exact enough except when it falls on a halfway point between two Real48
// values; then the exact decimal decides the side.
static Real48 NearestReal48(std::string_view unsignedToken, const DecimalNumber& number) {
  if (number.digits.empty()) return Real48{};
  double x = 0;
  std::from_chars_result parsed = std::from_chars(unsignedToken.data(), unsignedToken.data() + unsignedToken.size(), x);
  if (parsed.ec == std::errc::result_out_of_range) {
    return number.point > 0 ? fromDouble(std::numeric_limits<double>::max()) : Real48{};
  }
  if (std::isinf(x)) return fromDouble(std::numeric_limits<double>::max());
  if (HalfwayBetweenReal48s(x)) {
    char exact[512];
    std::to_chars_result written = std::to_chars(exact, exact + sizeof exact, x, std::chars_format::scientific, 400);
    DecimalNumber halfway;
    if (written.ec == std::errc() && SplitReal(std::string_view(exact, size_t(written.ptr - exact)), halfway)) {
      int side = CompareDecimals(number, halfway);
      if (side > 0) x = std::nextafter(x, std::numeric_limits<double>::infinity());
      if (side < 0) x = std::nextafter(x, 0.0);
    }
  }
  return fromDouble(x);
}

// Sign, the form of the rest, then the nearest Real48 of the magnitude.
bool ParseDumpReal(std::string_view token, Real48& value) {
  bool negative = TakeSign(token);
  DecimalNumber number;
  if (!SplitReal(token, number)) return false;
  value = NearestReal48(token, number);
  if (negative && value.bytes[0] != 0) value.bytes[5] |= 0x80;
  return true;
}

// The end of the bytes, or a Ctrl-Z as the next character.
bool DumpTextEnded(const DumpReader& reader) {
  return reader.position >= reader.size || reader.text[reader.position] == DumpTextEnd;
}

// Up to `count` characters into a string field, stopping before a line end
// (a carriage return, or a line feed, which here never follows one), a
// Ctrl-Z or the end of the bytes.
template <int Capacity>
static void ReadPositionalField(DumpReader& reader, ShortString<Capacity>& field, int count) {
  field = ShortString<Capacity>();
  while (count-- > 0 && reader.position < reader.size) {
    uint8_t c = reader.text[reader.position];
    if (c == CarriageReturn || c == LineFeed || c == DumpTextEnd) break;
    field.Append(c);
    ++reader.position;
  }
}

// The next token: codes 0..32 skipped first, then the run of codes above 32.
// Empty only when the text has ended.
static std::string_view NextToken(DumpReader& reader) {
  while (!DumpTextEnded(reader) && reader.text[reader.position] <= 32) ++reader.position;
  size_t start = reader.position;
  while (reader.position < reader.size && reader.text[reader.position] > 32) ++reader.position;
  return std::string_view(reinterpret_cast<const char*>(reader.text) + start, reader.position - start);
}

// An integer field; a token missing at the end of the text is 0.
static bool ReadInteger(DumpReader& reader, int32_t& value) {
  std::string_view token = NextToken(reader);
  value = 0;
  return token.empty() || ParseDumpInteger(token, value);
}

// A 16-bit field takes the low 16 bits of the integer read.
static bool ReadShortInteger(DumpReader& reader, int16_t& value) {
  int32_t wide = 0;
  if (!ReadInteger(reader, wide)) return false;
  value = std::bit_cast<int16_t>(uint16_t(uint32_t(wide) & 0xFFFF));
  return true;
}

// The real field; a token missing at the end of the text is 0.
static bool ReadReal(DumpReader& reader, Real48& value) {
  std::string_view token = NextToken(reader);
  value = Real48{};
  return token.empty() || ParseDumpReal(token, value);
}

// Past the line end: the next carriage return and one line feed right after
// it, or a line feed alone, as a Unix editor ends its lines.
static void SkipRestOfLine(DumpReader& reader) {
  while (!DumpTextEnded(reader)) {
    uint8_t c = reader.text[reader.position++];
    if (c == LineFeed) return;
    if (c == CarriageReturn) {
      if (reader.position < reader.size && reader.text[reader.position] == LineFeed) ++reader.position;
      return;
    }
  }
}

// The fields in their order, each number stopping the line when malformed.
bool ReadDumpLine(DumpReader& reader, MemberRecord& record) {
  record = MemberRecord{};
  ReadPositionalField(reader, record.name, 8);
  ReadPositionalField(reader, record.registered, 10);
  if (!ReadShortInteger(reader, record.games) || !ReadInteger(reader, record.totalHits) ||
      !ReadInteger(reader, record.totalMisses) || !ReadShortInteger(reader, record.bestScore) ||
      !ReadReal(reader, record.recentAverage) || !ReadShortInteger(reader, record.lastScore) ||
      !ReadShortInteger(reader, record.previousScore)) {
    return false;
  }
  SkipRestOfLine(reader);
  return true;
}

// Line after line until the text ends.
bool ReadDumpText(const uint8_t* text, size_t size, std::string& memberBytes) {
  DumpReader reader{text, size, 0};
  while (!DumpTextEnded(reader)) {
    MemberRecord record;
    if (!ReadDumpLine(reader, record)) return false;
    uint8_t packed[MemberRecordSize];
    PackMemberRecord(record, packed);
    memberBytes.append(reinterpret_cast<const char*>(packed), MemberRecordSize);
  }
  return true;
}
