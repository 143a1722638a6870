#pragma once
// The slots of the race file keydash.rac (records/RaceFile.h): slot 0 the
// race, slot k the k-th racer's lane.  Every slot is 128 bytes of ASCII
// text, so that `cat keydash.rac` shows it:
//   fields, one blank between two, blanks after the last up to byte 118,
//   a blank, the FNV-1a hash of bytes 0..117 as 8 lower-case hex digits,
//   and "\n".
// The race:  "KEYDASH-RACE 1 <opened> <lastJoin> <start> <seed>"
//   opened, lastJoin, start: seconds since 1970-01-01 UTC (decimal; start 0
//   while the race is in its lobby); seed: 16 hex digits, the lines' seed.
// A lane:    "LANE <state> <beat> <score> <hits> <misses> <ending> <name>"
//   state W waiting in the lobby, L left it, R racing, F finished; beat: the
//   centisecond since 1970-01-01 UTC of the racer's latest write (a racer
//   who stops writing is out); score = hits - misses; ending T, E or M once
//   finished (the minute ran out, Escape, the 27th miss), else "-"; name:
//   the player's name without the blanks that pad it to 8, every byte
//   other than A-Z, a-z, 0-9 and "-" written %XX (two upper-case hex
//   digits of its code page 437 code), so "  BOB" is "%20%20BOB".
// The hash tells a slot read while another process was writing it (it is
// no protection: whoever may write the file may write a good hash).  A slot
// is read whole or refused: a wrong hash, a field out of its bounds, a
// name of no character a player's name may hold.

#include <cstdint>
#include <string>

#include "platform/ShortString.h"

constexpr int RaceSlotSize = 128;
constexpr int MaxRacers = 40;  // lanes a race holds

// The race as a whole.
struct RaceHeader {
  int64_t opened = 0;    // when its first racer opened it
  int64_t lastJoin = 0;  // when its latest racer joined
  int64_t start = 0;     // the first second of the minute, 0 while in the lobby
  uint64_t seed = 0;     // every racer's lines are drawn from it
};

enum class LaneState : uint8_t { Waiting = 'W', Left = 'L', Racing = 'R', Finished = 'F' };

// One racer, as he last wrote himself.
struct RaceLane {
  String8 name;                       // the player's name, 8 characters
  LaneState state = LaneState::Left;
  int64_t beat = 0;                   // centiseconds since 1970 of his latest write
  int16_t score = 0;
  int16_t hits = 0;
  int16_t misses = 0;
  uint8_t ending = '-';               // 'T', 'E' or 'M' once finished, else '-'
};

// The 128 bytes of a slot.
std::string EncodeRaceHeader(const RaceHeader& race);
std::string EncodeRaceLane(const RaceLane& lane);
// Decode a slot of 128 bytes; false (the output untouched) when it is no
// whole, well-formed slot of that kind.
bool DecodeRaceHeader(const uint8_t* slot, RaceHeader& race);
bool DecodeRaceLane(const uint8_t* slot, RaceLane& lane);
