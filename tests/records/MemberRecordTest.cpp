#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "records/MemberRecord.h"
#include "tests/support/Members.h"

namespace {

using RecordBytes = std::array<uint8_t, MemberRecordSize>;

// TARO, registered 1995-12-24: 12 games, 2900 hits, 100 misses, best 270,
// recent average 256, last scores 270 and 255.
const RecordBytes TaroBytes = {
    0x08, 'T', 'A', 'R', 'O', ' ', ' ', ' ', ' ',                 // name
    0x0A, '1', '9', '9', '5', '-', '1', '2', '-', '2', '4',       // registered
    0x0C, 0x00,                                                   // games 12
    0x54, 0x0B, 0x00, 0x00,                                       // totalHits 2900
    0x64, 0x00, 0x00, 0x00,                                       // totalMisses 100
    0x0E, 0x01,                                                   // bestScore 270
    0x89, 0x00, 0x00, 0x00, 0x00, 0x00,                           // recentAverage 256
    0x0E, 0x01,                                                   // lastScore 270
    0xFF, 0x00};                                                  // previousScore 255

TEST(MemberRecordBytes, TaroPacksToItsGoldenBytes) {
  RecordBytes bytes{};
  PackMemberRecord(Taro(), bytes.data());
  EXPECT_EQ(bytes, TaroBytes);
}

TEST(MemberRecordBytes, TaroUnpacksFromItsGoldenBytes) {
  MemberRecord record = UnpackMemberRecord(TaroBytes.data());
  EXPECT_EQ(record.name, "TARO    ");
  EXPECT_EQ(record.registered, "1995-12-24");
  EXPECT_EQ(record.games, 12);
  EXPECT_EQ(record.totalHits, 2900);
  EXPECT_EQ(record.totalMisses, 100);
  EXPECT_EQ(record.bestScore, 270);
  EXPECT_EQ(toDouble(record.recentAverage), 256.0);
  EXPECT_EQ(record.lastScore, 270);
  EXPECT_EQ(record.previousScore, 255);
}

TEST(MemberRecordBytes, NegativeAndExtremeIntegersRoundTrip) {
  MemberRecord record = Taro();
  record.games = -32768;
  record.totalHits = -2147483647 - 1;
  record.totalMisses = 2147483647;
  record.bestScore = 32767;
  record.recentAverage = fromDouble(-4.0);
  record.lastScore = -5;
  record.previousScore = -1;
  RecordBytes bytes{};
  PackMemberRecord(record, bytes.data());
  EXPECT_EQ(bytes[20], 0x00);
  EXPECT_EQ(bytes[21], 0x80);
  EXPECT_EQ(bytes[38], 0xFB);
  EXPECT_EQ(bytes[39], 0xFF);
  MemberRecord back = UnpackMemberRecord(bytes.data());
  EXPECT_EQ(back.games, -32768);
  EXPECT_EQ(back.totalHits, -2147483647 - 1);
  EXPECT_EQ(back.totalMisses, 2147483647);
  EXPECT_EQ(back.bestScore, 32767);
  EXPECT_EQ(toDouble(back.recentAverage), -4.0);
  EXPECT_EQ(back.lastScore, -5);
  EXPECT_EQ(back.previousScore, -1);
}

TEST(MemberRecordBytes, BytesPastAStringsLengthAreKept) {
  RecordBytes bytes = TaroBytes;
  bytes[0] = 3;         // name "TAR", then "O    " left over
  bytes[9] = 0;         // empty date over the old characters
  bytes[10] = 0x7F;
  MemberRecord record = UnpackMemberRecord(bytes.data());
  EXPECT_EQ(record.name, "TAR");
  EXPECT_EQ(record.registered, "");
  RecordBytes again{};
  PackMemberRecord(record, again.data());
  EXPECT_EQ(again, bytes);
}

TEST(MemberRecordBytes, ALengthBeyondTheFieldIsTakenAsTheField) {
  RecordBytes bytes = TaroBytes;
  bytes[0] = 200;
  bytes[9] = 255;
  MemberRecord record = UnpackMemberRecord(bytes.data());
  EXPECT_EQ(record.name, "TARO    ");
  EXPECT_EQ(record.registered, "1995-12-24");
}

}  // namespace
