// Member records from arbitrary bytes: decoding never reads past a field,
// re-encoding gives the bytes back, and the text forms of the average are
// well formed and read back to the value.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "records/MemberRecord.h"
#include "records/Statistics.h"

static void Check(bool condition) {
  if (!condition) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (size_t at = 0; at + MemberRecordSize <= size; at += MemberRecordSize) {
    const uint8_t* bytes = data + at;
    MemberRecord record = UnpackMemberRecord(bytes);
    uint8_t again[MemberRecordSize];
    PackMemberRecord(record, again);
    if (bytes[0] <= 8 && bytes[9] <= 10) Check(std::memcmp(bytes, again, MemberRecordSize) == 0);
    Check(record.name.View().size() <= 8 && record.registered.View().size() <= 10);

    double value = toDouble(record.recentAverage);
    std::string exponent = FormatExponent(record.recentAverage, 17);
    Check(exponent.size() == 17);
    double back = std::strtod(exponent.c_str(), nullptr);
    Check(std::fabs(back - value) <= std::fabs(value) * 1e-10);
    std::string fixed = FormatFixed(record.recentAverage, 0, int(bytes[33] % 12));
    Check(!fixed.empty() && fixed.size() <= 60);
    if (std::fabs(value) < 1e9) {
      Check(std::fabs(std::strtod(fixed.c_str(), nullptr) - value) <= 0.5 + std::fabs(value) * 1e-10);
    }
    Check(RankColour(record.bestScore) >= 1 && RankColour(record.bestScore) <= 7);
    Check(RankTitle(record.bestScore).length > 0);
    (void)LifetimeAverage(record);
    (void)LifetimeMissRate(record);
  }
  return 0;
}
