#include "records/MemberRecord.h"

// Two bytes, low byte first.
static void Put16(uint8_t* at, int16_t value) {
  uint16_t bits = uint16_t(value);
  at[0] = uint8_t(bits);
  at[1] = uint8_t(bits >> 8);
}

// Four bytes, low byte first.
static void Put32(uint8_t* at, int32_t value) {
  uint32_t bits = uint32_t(value);
  for (int i = 0; i < 4; ++i) at[i] = uint8_t(bits >> (8 * i));
}

// Two bytes, low byte first, as a signed value.
static int16_t Get16(const uint8_t* at) { return int16_t(uint16_t(at[0] | at[1] << 8)); }

// Four bytes, low byte first, as a signed value.
static int32_t Get32(const uint8_t* at) {
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= uint32_t(at[i]) << (8 * i);
  return int32_t(bits);
}

// A string field: its length byte, then all of its character bytes.
template <int Capacity>
static void PutString(uint8_t* at, const ShortString<Capacity>& text) {
  at[0] = text.length;
  for (int i = 0; i < Capacity; ++i) at[1 + i] = text.chars[size_t(i)];
}

template <int Capacity>
static void GetString(const uint8_t* at, ShortString<Capacity>& text) {
  text.length = at[0] <= Capacity ? at[0] : uint8_t(Capacity);
  for (int i = 0; i < Capacity; ++i) text.chars[size_t(i)] = at[1 + i];
}

// Encode field by field at the offsets of the layout in the header.
void PackMemberRecord(const MemberRecord& record, uint8_t out[MemberRecordSize]) {
  PutString(out + 0, record.name);
  PutString(out + 9, record.registered);
  Put16(out + 20, record.games);
  Put32(out + 22, record.totalHits);
  Put32(out + 26, record.totalMisses);
  Put16(out + 30, record.bestScore);
  for (int i = 0; i < 6; ++i) out[32 + i] = record.recentAverage.bytes[size_t(i)];
  Put16(out + 38, record.lastScore);
  Put16(out + 40, record.previousScore);
}

// Decode field by field at the same offsets.
MemberRecord UnpackMemberRecord(const uint8_t in[MemberRecordSize]) {
  MemberRecord record;
  GetString(in + 0, record.name);
  GetString(in + 9, record.registered);
  record.games = Get16(in + 20);
  record.totalHits = Get32(in + 22);
  record.totalMisses = Get32(in + 26);
  record.bestScore = Get16(in + 30);
  for (int i = 0; i < 6; ++i) record.recentAverage.bytes[size_t(i)] = in[32 + i];
  record.lastScore = Get16(in + 38);
  record.previousScore = Get16(in + 40);
  return record;
}
