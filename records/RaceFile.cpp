#include "records/RaceFile.h"

#include <cstring>

#include "platform/Clock.h"
#include "platform/FileSlots.h"
#include "platform/Files.h"
#include "records/MemberFile.h"

RaceHeader Race;
RaceLane RaceLanes[MaxRacers];
bool RaceLaneRuns[MaxRacers];
int RaceLaneCount = 0;
int OwnLane = -1;
std::string RaceWriteProblem;

namespace {

constexpr int RaceFileBytes = (1 + MaxRacers) * RaceSlotSize;  // all that is ever read
constexpr int64_t CentisPerSecond = 100;

SlotFile RaceFile;            // open from EnterRace to CloseRace
bool StartRead = false;       // the lanes that run in the race are marked
bool RaceTaken = false;       // the file holds another race now, written over this one in place
int64_t LastWrittenBeat = 0;  // the own lane's beat as it last reached the file

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t DaysSinceEpoch(const ClockDate& date) {
  int year = date.year - (date.month <= 2);
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t yearOfEra = year - era * 400;
  int64_t dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

int64_t NowSecond() { return RaceClockCentis() / CentisPerSecond; }

// The whole file as far as a race reaches; `got` bytes of it.
bool ReadWhole(SlotFile& file, uint8_t (&bytes)[RaceFileBytes], size_t& got) {
  std::string reason;
  return SlotFileRead(file, bytes, sizeof bytes, got, reason);
}

// The lanes in the bytes read (slots 1 on), whole ones only.
int LanesIn(size_t got) {
  int slots = int(got / RaceSlotSize);
  return slots <= 1 ? 0 : slots - 1;
}

// A start further ahead than a decision makes it is no start.
bool StartIsBelievable(const RaceHeader& race, int64_t second) {
  return race.start == 0 || race.start <= second + RaceLeadSeconds + 1;
}

// Whether one of the lanes is a racer waiting or racing who has been heard
// from lately (`waitingOnly`: waiting).
bool SomeLaneIsHeard(const uint8_t* lanes, int count, int64_t now, bool waitingOnly) {
  for (int i = 0; i < count; ++i) {
    RaceLane lane;
    if (!DecodeRaceLane(lanes + i * RaceSlotSize, lane) || LaneIsOut(lane, now)) continue;
    if (lane.state == LaneState::Waiting || (!waitingOnly && lane.state == LaneState::Racing)) return true;
  }
  return false;
}

// A lobby still open to newcomers: its start undecided, not past the time
// at which it would have started by itself, and a waiting racer heard
// from lately.
bool LobbyIsOpen(const RaceHeader& race, const uint8_t* lanes, int count, int64_t now) {
  int64_t second = now / CentisPerSecond;
  if (race.start != 0 || race.opened > second + 2) return false;
  if (second > race.lastJoin + RaceLobbySeconds + RaceLeadSeconds) return false;
  return SomeLaneIsHeard(lanes, count, now, true);
}

// Whether somebody may still be in the race these bytes hold: its start
// decided and the race not over by its own rule (every game has ended
// RaceOverSeconds after its start), or, with no start to believe, a racer
// of it heard from lately.  A file that is no race holds nobody.
bool RaceMayRun(const uint8_t* bytes, size_t got, int64_t now) {
  RaceHeader race;
  if (got < size_t(RaceSlotSize) || !DecodeRaceHeader(bytes, race)) return false;
  int64_t second = now / CentisPerSecond;
  if (race.start != 0 && StartIsBelievable(race, second)) return second <= race.start + RaceOverSeconds;
  return SomeLaneIsHeard(bytes + RaceSlotSize, LanesIn(got), now, false);
}

// Nothing known of any race.
void ForgetRace() {
  Race = RaceHeader{};
  for (RaceLane& lane : RaceLanes) lane = RaceLane{};
  for (bool& runs : RaceLaneRuns) runs = false;
  RaceLaneCount = 0;
  OwnLane = -1;
  StartRead = false;
  RaceTaken = false;
  LastWrittenBeat = 0;
  RaceWriteProblem.clear();
}

// Whether a race's slot read whole is the one this racer is in: a race
// written over it in place was opened at another second, with its own seed.
bool IsThisRace(const RaceHeader& race) { return race.opened == Race.opened && race.seed == Race.seed; }

// From now on the file is another race's: this racer neither reads nor
// writes it again, and his lobby looks for the race open now.
void MarkRaceTaken() {
  RaceTaken = true;
  RaceWriteProblem = std::string(RaceFileName) + " holds another race now";
}

// Slot 0 read whole and this race's; another race there marks the file
// taken.
bool SlotZeroIsThisRace() {
  uint8_t slot[RaceSlotSize];
  size_t got = 0;
  std::string reason;
  RaceHeader race;
  if (!SlotFileRead(RaceFile, slot, sizeof slot, got, reason) || got != sizeof slot || !DecodeRaceHeader(slot, race))
    return false;
  if (!IsThisRace(race)) MarkRaceTaken();
  return !RaceTaken;
}

// A race's file is written over in place only once every waiting racer has
// been quiet for RaceOutCentis, or RaceOverSeconds after its start: a write
// that comes that late (the process stopped meanwhile, a clock that jumped)
// looks at slot 0 first.
bool RaceMayBeTaken(int64_t now) {
  int64_t since = now - LastWrittenBeat;
  if (since > RaceOutCentis / 2 || since < -RaceOutCentis / 2) return true;
  return Race.start != 0 && now / CentisPerSecond >= Race.start + RaceOverSeconds;
}

// The own lane as it stands now: waiting, beating now.
RaceLane NewLane(const String8& name, int64_t now) {
  RaceLane lane;
  lane.name = name;
  lane.state = LaneState::Waiting;
  lane.beat = now;
  return lane;
}

// The race `lane` opens: now, with a seed of its own.
RaceHeader NewRace(const RaceLane& lane) {
  RaceHeader race;
  race.opened = race.lastJoin = lane.beat / CentisPerSecond;
  race.seed = ClockSeed();
  return race;
}

// The race just written is this racer's, his lane the first.
RaceEntry BecomeOpener(const RaceHeader& race, const RaceLane& lane) {
  Race = race;
  RaceLanes[0] = lane;
  RaceLaneCount = 1;
  OwnLane = 0;
  LastWrittenBeat = lane.beat;
  return RaceEntry::Opened;
}

// The newcomer's lane after the last one, then the latest join in the
// race's slot.  Lanes read whole so far are taken over.
RaceEntry JoinOpenLobby(const RaceHeader& race, const uint8_t* bytes, int count, const RaceLane& lane,
                        std::string& reason) {
  RaceHeader joined = race;
  joined.lastJoin = lane.beat / CentisPerSecond;
  if (!SlotFileWrite(RaceFile, long(count + 1) * RaceSlotSize, EncodeRaceLane(lane), reason) ||
      !SlotFileWrite(RaceFile, 0, EncodeRaceHeader(joined), reason))
    return RaceEntry::Failed;
  Race = joined;
  for (int i = 0; i < count; ++i) DecodeRaceLane(bytes + (i + 1) * RaceSlotSize, RaceLanes[i]);
  RaceLanes[count] = lane;
  RaceLaneCount = count + 1;
  OwnLane = count;
  LastWrittenBeat = lane.beat;
  return RaceEntry::Joined;
}

// Whether the bytes of a race file are an open lobby.
bool IsOpenLobby(const uint8_t* bytes, size_t got, int64_t now) {
  RaceHeader race;
  return got >= size_t(RaceSlotSize) && DecodeRaceHeader(bytes, race) &&
         LobbyIsOpen(race, bytes + RaceSlotSize, LanesIn(got), now);
}

// Keydash.rac as a newcomer finds it under the lock: open when he may
// write it, its start read when he may read it.
struct FoundRace {
  SlotFileOpen opened = SlotFileOpen::Missing;
  SlotFile file;      // open when `opened` is Opened
  bool read = false;  // FoundBytes hold its first `got` bytes
  size_t got = 0;
  std::string why;    // why it could not be opened or read
};
uint8_t FoundBytes[RaceFileBytes];  // keydash.rac as the latest newcomer read it

FoundRace FindRace() {
  FoundRace found;
  found.opened = SlotFileOpenExisting(found.file, RaceFileName, found.why);
  if (found.opened == SlotFileOpen::Opened)
    found.read = SlotFileRead(found.file, FoundBytes, sizeof FoundBytes, found.got, found.why);
  else if (found.opened == SlotFileOpen::NotWritable)
    found.read = SlotFileReadNamed(RaceFileName, FoundBytes, sizeof FoundBytes, found.got);
  return found;
}

// A reason about the race file, which names it.
std::string AboutRaceFile(const std::string& why) {
  return why.rfind(RaceFileName, 0) == 0 ? why : std::string(RaceFileName) + ": " + why;
}

// An open lobby this racer may not write (a folder whose files are not the
// group's) is left as it is: replacing it would leave its racers alone, and
// them replacing his in turn.
RaceEntry EnterOpenLobby(FoundRace& found, const RaceLane& lane, std::string& reason) {
  if (found.opened != SlotFileOpen::Opened) {
    reason = AboutRaceFile(found.why);
    return RaceEntry::Failed;
  }
  int count = LanesIn(found.got);
  if (count >= MaxRacers) {
    SlotFileClose(found.file);
    return RaceEntry::Full;
  }
  RaceFile = found.file;
  RaceHeader race;
  DecodeRaceHeader(FoundBytes, race);
  return JoinOpenLobby(race, FoundBytes, count, lane, reason);
}

// Where the sticky bit forbids the rename (another member's keydash.rac, or
// his leftover keydash.rac.new, which stays as it is): a file nobody can
// still be in is written over in place, a missing one made under its own
// name; a race that may still run is left to its racers (UnderWay).
RaceEntry TakeInPlace(FoundRace& found, const RaceHeader& race, const RaceLane& lane, std::string_view bytes,
                      std::string& reason) {
  if (found.opened == SlotFileOpen::Missing) {
    if (!SlotFileCreate(RaceFile, RaceFileName, bytes, RaceSlotSize, reason)) return RaceEntry::Failed;
    return BecomeOpener(race, lane);
  }
  if (found.read && RaceMayRun(FoundBytes, found.got, lane.beat)) {
    SlotFileClose(found.file);
    DecodeRaceHeader(FoundBytes, Race);
    if (!StartIsBelievable(Race, lane.beat / CentisPerSecond)) Race.start = 0;
    return RaceEntry::UnderWay;
  }
  if (found.opened != SlotFileOpen::Opened || !found.read) {
    SlotFileClose(found.file);
    reason = AboutRaceFile(found.why.empty() ? reason : found.why);
    return RaceEntry::Failed;
  }
  RaceFile = found.file;
  if (!SlotFileRewrite(RaceFile, bytes, RaceSlotSize, reason)) {
    CloseRace();
    return RaceEntry::Failed;
  }
  return BecomeOpener(race, lane);
}

// Under the lock: the lobby there is joined when it is open, a new race
// made in its place otherwise, renamed over it; whoever is still in the old
// race keeps its file.
RaceEntry EnterUnderLock(const String8& name, std::string& reason) {
  RaceLane lane = NewLane(name, RaceClockCentis());
  FoundRace found = FindRace();
  if (found.read && IsOpenLobby(FoundBytes, found.got, lane.beat)) return EnterOpenLobby(found, lane, reason);
  RaceHeader race = NewRace(lane);
  std::string bytes = EncodeRaceHeader(race) + EncodeRaceLane(lane);
  SlotFileReplaced replaced = SlotFileReplace(RaceFile, RaceFileName, RaceScratchName, bytes, reason);
  if (replaced == SlotFileReplaced::NotPermitted) return TakeInPlace(found, race, lane, bytes, reason);
  SlotFileClose(found.file);
  return replaced == SlotFileReplaced::Done ? BecomeOpener(race, lane) : RaceEntry::Failed;
}

// The lanes that run in the race are those waiting or racing when the
// start is first seen, the own one among them.
void MarkRunningLanes() {
  for (int i = 0; i < RaceLaneCount; ++i) {
    LaneState state = RaceLanes[i].state;
    RaceLaneRuns[i] = i == OwnLane || state == LaneState::Waiting || state == LaneState::Racing;
  }
  StartRead = true;
}

}  // namespace

// The date is read between two readings of the time, so that a midnight
// between the readings cannot put the time on the wrong day.
int64_t RaceClockCentis() {
  for (;;) {
    ClockTime before = ClockTimeOfDay();
    ClockDate day = ClockToday();
    ClockTime time = ClockTimeOfDay();
    if (time.hours < before.hours) continue;
    int64_t seconds = DaysSinceEpoch(day) * 86400 + (time.hours * 60 + time.minutes) * 60 + time.seconds -
                      ClockUtcOffset();
    return seconds * CentisPerSecond + time.hundredths;
  }
}

RaceEntry EnterRace(const String8& name, std::string& reason) {
  CloseRace();
  ForgetRace();
  CheckedFile lock;
  OpenMemberFileLocked(lock);
  RaceEntry entry = EnterUnderLock(name, reason);
  FileClose(lock);
  return entry;
}

// The opening and the seed stay those read when the race was entered: only
// the latest join and the start move on.  A reading without this race's
// slot whole (that slot being written, or the file being written over) is
// no reading of the race and takes nothing from it.
void ReadRace() {
  if (RaceFile.descriptor < 0 || RaceTaken) return;
  static uint8_t bytes[RaceFileBytes];
  size_t got = 0;
  RaceHeader race;
  if (!ReadWhole(RaceFile, bytes, got) || got < size_t(RaceSlotSize) || !DecodeRaceHeader(bytes, race)) return;
  if (!IsThisRace(race)) {
    MarkRaceTaken();
    return;
  }
  if (StartIsBelievable(race, NowSecond()) && (Race.start == 0 || race.start == Race.start)) {
    Race.lastJoin = race.lastJoin;
    Race.start = race.start;
  }
  int count = LanesIn(got);
  for (int i = 0; i < count; ++i) {
    if (i == OwnLane) continue;
    if (StartRead && i >= RaceLaneCount) break;  // no lane joins a race that has started
    if (DecodeRaceLane(bytes + (i + 1) * RaceSlotSize, RaceLanes[i]) && i >= RaceLaneCount) RaceLaneCount = i + 1;
  }
  if (Race.start != 0 && !StartRead) MarkRunningLanes();
}

// A write that finds slot 0 not this race's, whole, is left for the next.
void WriteOwnLane() {
  if (RaceFile.descriptor < 0 || OwnLane < 0 || RaceTaken) return;
  RaceLane& lane = RaceLanes[OwnLane];
  lane.beat = RaceClockCentis();
  if (RaceMayBeTaken(lane.beat) && !SlotZeroIsThisRace()) return;
  std::string reason;
  if (SlotFileWrite(RaceFile, long(OwnLane + 1) * RaceSlotSize, EncodeRaceLane(lane), reason))
    LastWrittenBeat = lane.beat;
  else
    RaceWriteProblem = reason;
}

// Decided once: whoever comes second finds the start in the file and takes
// it, unless it is no start (too far ahead).  Another race there now is
// left as it is.
void DecideRaceStart() {
  if (RaceFile.descriptor < 0 || RaceTaken) return;
  CheckedFile lock;
  OpenMemberFileLocked(lock);
  uint8_t slot[RaceSlotSize];
  size_t got = 0;
  std::string reason;
  RaceHeader race;
  int64_t second = NowSecond();
  bool whole = SlotFileRead(RaceFile, slot, sizeof slot, got, reason) && got == sizeof slot &&
               DecodeRaceHeader(slot, race);
  if (whole && !IsThisRace(race)) {
    MarkRaceTaken();
  } else if (whole && race.start != 0 && StartIsBelievable(race, second)) {
    Race.start = race.start;
  } else {
    RaceHeader decided = Race;
    if (whole) decided.lastJoin = race.lastJoin;
    decided.start = second + RaceLeadSeconds;
    if (decided.start <= decided.lastJoin) decided.start = decided.lastJoin + 1;
    if (SlotFileWrite(RaceFile, 0, EncodeRaceHeader(decided), reason)) Race.start = decided.start;
  }
  // Still under the lock: every racer who joined before the start is read,
  // also one who joined since the last reading.
  ReadRace();
  FileClose(lock);
}

bool RaceStillNamed() { return RaceFile.descriptor >= 0 && !RaceTaken && SlotFileIsNamed(RaceFile, RaceFileName); }

void CloseRace() { SlotFileClose(RaceFile); }

bool LaneIsOut(const RaceLane& lane, int64_t now) {
  if (lane.state != LaneState::Waiting && lane.state != LaneState::Racing) return false;
  return now - lane.beat > RaceOutCentis || lane.beat - now > RaceOutCentis;
}

// A lane that claims to race on after every game must have ended has
// stopped being a racer's.
bool RacerIsOut(int lane, int64_t now) {
  if (lane == OwnLane) return false;
  const RaceLane& racer = RaceLanes[lane];
  bool overdue = Race.start != 0 && now / CentisPerSecond > Race.start + RaceOverSeconds;
  return LaneIsOut(racer, now) || (overdue && racer.state != LaneState::Finished);
}

// Insertion by score keeps equal scores in lane order; those out go last.
int RaceStandings(int order[MaxRacers], int64_t now) {
  int n = 0;
  for (int pass = 0; pass < 2; ++pass) {
    int first = n;
    for (int i = 0; i < RaceLaneCount; ++i) {
      if (!RaceLaneRuns[i] || RacerIsOut(i, now) != (pass == 1)) continue;
      int at = n++;
      while (pass == 0 && at > first && RaceLanes[order[at - 1]].score < RaceLanes[i].score) {
        order[at] = order[at - 1];
        --at;
      }
      order[at] = i;
    }
  }
  return n;
}

int OwnPlace(int64_t now) {
  int place = 1;
  for (int i = 0; i < RaceLaneCount; ++i)
    if (i != OwnLane && RaceLaneRuns[i] && !RacerIsOut(i, now) && RaceLanes[i].score > RaceLanes[OwnLane].score) ++place;
  return place;
}

bool RaceIsOver(int64_t now) {
  for (int i = 0; i < RaceLaneCount; ++i)
    if (RaceLaneRuns[i] && RaceLanes[i].state != LaneState::Finished && !RacerIsOut(i, now)) return false;
  return true;
}
