#pragma once
// MemberRecord: the 42-byte record of one player in keydash.mem.
//
// Byte layout (no gaps, integers signed little endian):
//   offset  width  field
//    0       9     name           length byte, then 8 characters
//    9      11     registered     length byte, then 10 characters (DateStamp)
//   20       2     games          int16
//   22       4     totalHits      int32
//   26       4     totalMisses    int32
//   30       2     bestScore      int16
//   32       6     recentAverage  Real48
//   38       2     lastScore      int16 (0 while a game is being played)
//   40       2     previousScore  int16
// Characters past a string's length byte are carried through unchanged.

#include <cstdint>

#include "platform/ShortString.h"
#include "records/Real48.h"

struct MemberRecord {
  String8 name;           // the normalised player name, 8 characters
  String10 registered;    // date of the first game, "YYYY-MM-DD"
  int16_t games = 0;      // games played
  int32_t totalHits = 0;  // hits over all games
  int32_t totalMisses = 0;  // misses over all games
  int16_t bestScore = 0;  // highest score of one game
  Real48 recentAverage;   // mean of the last three scores
  int16_t lastScore = 0;  // score of the latest game
  int16_t previousScore = 0;  // score of the game before it
};

constexpr int MemberRecordSize = 42;

// Encode a record into its 42 file bytes.
void PackMemberRecord(const MemberRecord& record, uint8_t out[MemberRecordSize]);
// Decode 42 file bytes.  A length byte above a string's capacity (a damaged
// file) is taken as the capacity; all character bytes are kept.
MemberRecord UnpackMemberRecord(const uint8_t in[MemberRecordSize]);
