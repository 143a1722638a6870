#include "tests/support/RaceScript.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/virtual/Virtual.h"
#include "records/RaceFile.h"

namespace {

uint32_t Fnv1a(const std::string& bytes) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : bytes) hash = (hash ^ c) * 16777619u;
  return hash;
}

std::string LaneFields(const std::string& name, char state, int64_t beat, int score, int hits, int misses, char ending) {
  return "LANE " + std::string(1, state) + " " + std::to_string(beat) + " " + std::to_string(score) + " " +
         std::to_string(hits) + " " + std::to_string(misses) + " " + std::string(1, ending) + " " + name;
}

std::string HeaderFields(int64_t opened, int64_t lastJoin, int64_t start, uint64_t seed) {
  char hex[20];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(seed));
  return "KEYDASH-RACE 1 " + std::to_string(opened) + " " + std::to_string(lastJoin) + " " + std::to_string(start) +
         " " + hex;
}

int64_t Second() { return RaceClockCentis() / 100; }

// The race's slot read from an open race file.
RaceHeader HeaderFrom(int file) {
  RaceHeader race;
  std::string slot(RaceSlotSize, '\0');
  if (pread(file, slot.data(), slot.size(), 0) == RaceSlotSize)
    DecodeRaceHeader(reinterpret_cast<const uint8_t*>(slot.data()), race);
  return race;
}

void PutSlot(int file, int slot, const std::string& bytes) {
  (void)!pwrite(file, bytes.data(), bytes.size(), off_t(slot) * RaceSlotSize);
}

// One step of a scripted racer, then the next one 100 ms later.  He keeps
// the file he joined open, as a game does: a race opened in its place
// later is not his.
void RacerStep(int file, int slot, std::string name, RacerPlan plan) {
  int64_t now = VirtualNow();
  if (plan.quietAt >= 0 && now >= plan.quietAt) {
    close(file);
    return;
  }
  RaceHeader race = HeaderFrom(file);
  if (plan.startAt >= 0 && now >= plan.startAt && race.start == 0) {
    race.start = Second() + RaceLeadSeconds;
    PutSlot(file, 0, RaceSlotText(HeaderFields(race.opened, race.lastJoin, race.start, race.seed)));
    plan.startAt = -1;
  }
  int64_t centis = RaceClockCentis();
  if (race.start == 0 || centis < (race.start - 5) * 100) {
    PutSlot(file, slot, RaceSlotText(LaneFields(name, 'W', centis, 0, 0, 0, '-')));
  } else {
    double played = double(centis - race.start * 100) / 100.0;
    if (played < 0) played = 0;
    bool finished = played >= plan.finishAfter;
    if (finished) played = plan.finishAfter;
    int hits = int(played * plan.hitsPerSecond);
    PutSlot(file, slot, RaceSlotText(LaneFields(name, finished ? 'F' : 'R', centis, hits, hits, 0,
                                               finished ? plan.ending : '-')));
    if (finished) {
      close(file);
      return;
    }
  }
  VirtualAfter(100000, [file, slot, name, plan] { RacerStep(file, slot, name, plan); });
}

}  // namespace

std::string RaceSlotText(const std::string& fields) {
  std::string text = fields;
  text.resize(118, ' ');
  char hash[12];
  std::snprintf(hash, sizeof hash, " %08x\n", Fnv1a(text));
  return text + hash;
}

void WriteRaceSlot(int slot, const std::string& bytes) {
  int file = open(RaceFileName, O_WRONLY | O_CREAT | O_NOFOLLOW, 0666);
  if (file < 0) return;
  (void)!pwrite(file, bytes.data(), bytes.size(), off_t(slot) * RaceSlotSize);
  close(file);
}

std::string ReadRaceSlot(int slot) {
  std::string bytes(RaceSlotSize, '\0');
  int file = open(RaceFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
  if (file < 0) return "";
  ssize_t got = pread(file, bytes.data(), bytes.size(), off_t(slot) * RaceSlotSize);
  close(file);
  bytes.resize(got > 0 ? size_t(got) : 0);
  return bytes;
}

RaceHeader ReadRaceHeader() {
  RaceHeader race;
  std::string slot = ReadRaceSlot(0);
  if (slot.size() == RaceSlotSize) DecodeRaceHeader(reinterpret_cast<const uint8_t*>(slot.data()), race);
  return race;
}

void OpenRaceAs(const std::string& name, uint64_t seed) {
  unlink(RaceFileName);
  WriteRaceSlot(0, RaceSlotText(HeaderFields(Second(), Second(), 0, seed)));
  WriteRaceSlot(1, RaceSlotText(LaneFields(name, 'W', RaceClockCentis(), 0, 0, 0, '-')));
}

void WriteRaceStart(int64_t start) {
  RaceHeader race = ReadRaceHeader();
  WriteRaceSlot(0, RaceSlotText(HeaderFields(race.opened, race.lastJoin, start, race.seed)));
}

int JoinRaceAs(const std::string& name) {
  int slot = 1;
  while (ReadRaceSlot(slot).size() == RaceSlotSize) ++slot;
  WriteRaceSlot(slot, RaceSlotText(LaneFields(name, 'W', RaceClockCentis(), 0, 0, 0, '-')));
  RaceHeader race = ReadRaceHeader();
  WriteRaceSlot(0, RaceSlotText(HeaderFields(race.opened, Second(), race.start, race.seed)));
  return slot;
}

void RunScriptedRacer(int slot, const std::string& name, RacerPlan plan) {
  int file = open(RaceFileName, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (file < 0) return;
  VirtualAfter(100000, [file, slot, name, plan] { RacerStep(file, slot, name, plan); });
}
