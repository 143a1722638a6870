// Slots of the race file from arbitrary bytes: decoding never reads past
// the slot, whatever decodes is within its bounds, and encoding it again
// gives a slot that decodes to the same.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/Cp437.h"
#include "records/RaceRecord.h"

static void Check(bool condition) {
  if (!condition) std::abort();
}

static void CheckLane(const RaceLane& lane) {
  Check(lane.score == lane.hits - lane.misses && lane.misses >= 0 && lane.misses <= 27);
  Check((lane.state == LaneState::Finished) == (lane.ending != '-'));
  for (uint8_t code : lane.name.chars) Check(Cp437IsText(code) && !(code >= 'a' && code <= 'z'));
  std::string again = EncodeRaceLane(lane);
  Check(again.size() == RaceSlotSize);
  RaceLane back;
  Check(DecodeRaceLane(reinterpret_cast<const uint8_t*>(again.data()), back));
  Check(back.name == lane.name && back.state == lane.state && back.beat == lane.beat && back.score == lane.score &&
        back.hits == lane.hits && back.misses == lane.misses && back.ending == lane.ending);
}

static void CheckHeader(const RaceHeader& race) {
  Check(race.opened > 0 && race.lastJoin >= race.opened && (race.start == 0 || race.start > race.lastJoin));
  std::string again = EncodeRaceHeader(race);
  Check(again.size() == RaceSlotSize);
  RaceHeader back;
  Check(DecodeRaceHeader(reinterpret_cast<const uint8_t*>(again.data()), back));
  Check(back.opened == race.opened && back.lastJoin == race.lastJoin && back.start == race.start &&
        back.seed == race.seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (size_t at = 0; at + RaceSlotSize <= size; at += RaceSlotSize) {
    RaceHeader race;
    if (DecodeRaceHeader(data + at, race)) CheckHeader(race);
    RaceLane lane;
    if (DecodeRaceLane(data + at, lane)) CheckLane(lane);
  }
  return 0;
}
