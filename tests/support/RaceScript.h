#pragma once
// Other racers of a race in virtual time, writing the race file keydash.rac
// of the current folder as their own games would (records/RaceFile.h):
// each one his own slot, at his pace, with no lock.  The slots are made
// here from their documented text (records/RaceRecord.h), hash included,
// so the tests check the game's reading against an independent writer.

#include <cstdint>
#include <string>

#include "records/RaceRecord.h"

// A slot of 128 bytes of these fields, padded, hashed, "\n" at its end.
std::string RaceSlotText(const std::string& fields);
// Slot `slot` of keydash.rac written with these bytes (the file made when
// missing); the bytes of slot `slot` as they stand.
void WriteRaceSlot(int slot, const std::string& bytes);
std::string ReadRaceSlot(int slot);
// The race's slot as another racer's game finds it, decoded (all zero when
// it is no whole race slot).
RaceHeader ReadRaceHeader();

// What a scripted racer does.
struct RacerPlan {
  double hitsPerSecond = 4;  // from the minute's start on
  int finishAfter = 60;      // seconds of the minute after which he has finished
  char ending = 'T';         // how: the time, Escape, the 27th miss
  int64_t quietAt = -1;      // virtual time (us) from which he writes nothing more: killed
  int64_t startAt = -1;      // virtual time (us) at which he decides the start (his Enter)
};

// A new keydash.rac opened by `name` now, with `seed` for its lines: the
// race's slot and his lane 1, waiting.
void OpenRaceAs(const std::string& name, uint64_t seed);
// The race there has its start decided: `start`, a second since 1970.
void WriteRaceStart(int64_t start);
// `name` joins the race there now: a lane after the last, the latest join
// now.  Returns his lane's slot number.
int JoinRaceAs(const std::string& name);
// From now on, every 100 ms of virtual time, the racer of slot `slot`
// writes his lane into the race file there now, kept open as his game
// keeps it: waiting and beating until the start
// is decided, racing from the start with his hits growing by the plan,
// finished after plan.finishAfter seconds of it (or quiet for good from
// plan.quietAt).
void RunScriptedRacer(int slot, const std::string& name, RacerPlan plan);
