// The dump reader on arbitrary bytes: it always stops, makes whole records
// only, never more than the text can hold, and every record it makes is
// written back as a line that reads as its dumped form (the record itself
// when it has a full name and date without line ends or Ctrl-Z).  Tokens of
// the input are also parsed on their own.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "records/Export.h"
#include "records/DumpReader.h"
#include "records/MemberRecord.h"

static void Check(bool condition) {
  if (!condition) std::abort();
}

// A full field without a character that ends a line or the text.
template <int Capacity>
static bool Ordinary(const ShortString<Capacity>& field) {
  return field.length == Capacity && field.View().find_first_of("\r\n\x1A") == std::string_view::npos;
}

// Every record survives its own dump line as its dumped form, which is the
// record itself for an ordinary one.
static void CheckLineRoundTrip(const MemberRecord& record) {
  MemberRecord dumped = DumpedRecord(record);
  if (Ordinary(record.name) && Ordinary(record.registered)) {
    Check(dumped.name == record.name && dumped.registered == record.registered);
  }
  std::string line = DumpLine(record) + "\r\n";
  std::string bytes;
  Check(ReadDumpText(reinterpret_cast<const uint8_t*>(line.data()), line.size(), bytes));
  Check(bytes.size() == MemberRecordSize);
  MemberRecord back = UnpackMemberRecord(reinterpret_cast<const uint8_t*>(bytes.data()));
  Check(back.name == dumped.name && back.registered == dumped.registered);
  Check(back.games == record.games && back.totalHits == record.totalHits);
  Check(back.totalMisses == record.totalMisses && back.bestScore == record.bestScore);
  Check(back.lastScore == record.lastScore && back.previousScore == record.previousScore);
  double was = toDouble(record.recentAverage), is = toDouble(back.recentAverage);
  Check(std::fabs(is - was) <= std::fabs(was) * 1e-10);
}

// A short input taken as one token: a valid integer prints back as itself
// (up to sign and leading zeros), a valid real is close to its value.
static void CheckTokens(const uint8_t* data, size_t size) {
  if (size > 64) return;
  std::string_view token(reinterpret_cast<const char*>(data), size);
  int32_t integer = 0;
  if (ParseDumpInteger(token, integer) && token.find('$') == std::string_view::npos) {
    int32_t again = 0;
    Check(ParseDumpInteger(std::to_string(integer), again) && again == integer);
  }
  Real48 real;
  if (ParseDumpReal(token, real)) {
    Check(real.bytes[0] != 0 || (real.bytes[5] & 0x80) == 0);
    Real48 again;
    Check(ParseDumpReal(FormatExponent(real, 17).substr(1), again));
    double a = std::fabs(toDouble(real)), b = std::fabs(toDouble(again));
    Check(std::fabs(a - b) <= a * 1e-10);
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes;
  ReadDumpText(data, size, bytes);
  Check(bytes.size() % MemberRecordSize == 0);
  Check(bytes.size() / MemberRecordSize <= size);
  for (size_t at = 0; at < bytes.size(); at += MemberRecordSize) {
    const uint8_t* packed = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
    MemberRecord record = UnpackMemberRecord(packed);
    uint8_t again[MemberRecordSize];
    PackMemberRecord(record, again);
    Check(std::memcmp(packed, again, MemberRecordSize) == 0);
    CheckLineRoundTrip(record);
  }
  CheckTokens(data, size);
  return 0;
}
