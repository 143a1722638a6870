#pragma once
// A live race of the players of one folder: keydash.rac beside the member
// file, the group's as the folder's other files are.
//
// One file a race, of 128-byte slots (records/RaceRecord.h): slot 0 the
// race (when it was opened, its latest join, its start, the seed of its
// lines), slot k the k-th racer's lane (his state, his score, the beat of
// his latest write).  A race is joined, opened and started only under the
// member file's lock, held for that step alone, as every step of the game
// on keydash.mem; in the lobby and in the minute each racer writes his own
// slot alone (one pwrite) and reads the whole file (one pread), with no lock
// held, so no racer ever waits for another.
//  - Opening: `keydash -r` finds no lobby to join (no file, a race that has
//    started or is over, a lobby whose racers have all gone quiet, a file
//    that is not a race) and replaces keydash.rac with a new race whose
//    first lane is his: written whole to keydash.rac.new and renamed over
//    it.  Whoever is still in the old race keeps its file open and goes on
//    undisturbed.
//  - In a folder with the sticky bit, where only its owner may rename over
//    another member's keydash.rac (or remove his leftover keydash.rac.new,
//    which is then left alone), the new race is written into keydash.rac in
//    place instead, under the same lock, when nobody can still be in the
//    old one: a race over by its own rule (RaceOverSeconds after its start),
//    a lobby whose racers have all gone quiet, a file that is no race.  A
//    race that has started and is not over is left to its racers, and the
//    newcomer tries again (UnderWay).  The file is cut to nothing first and
//    slot 0 written last, so that a reader finds the old race, no race, or
//    the new one whole; a racer who still has the file open (his process
//    was stopped meanwhile) tells by slot 0, another race's, that it is no
//    longer his, and writes nothing more into it.
//  - Joining: a lobby is open while its start is undecided and one of its
//    waiting racers has written within RaceOutCentis; the newcomer's lane
//    goes after the last one and the race's latest join becomes now.
//  - Starting: the racer who opened it (or, once he has left, the earliest
//    one still waiting) with Enter, or any racer once RaceLobbySeconds have
//    passed since the latest join, decides the start: RaceLeadSeconds from
//    now, to the second.  Every racer counts down to it by the host's clock
//    and starts at the change of that second, so all share `started`.
//  - Beats: every racer writes his lane at least once a second (and at a
//    tick when his score changed); one whose latest write is RaceOutCentis
//    old (killed, his terminal gone) is out, and a lobby all of whose
//    racers are out is over: a crashed process or a rebooted host leaves a
//    race nobody has to wait for.
//  - Another member of the group may write anything there: a slot that is
//    not whole and well-formed is ignored (its last good reading stands),
//    a lane that stops beating is out, a start not in the next
//    RaceLeadSeconds is no start, and a keydash.rac that is no regular file
//    of one name (a link, a FIFO, a device) is never opened, only replaced
//    (where the sticky bit keeps another member's from being replaced, no
//    race opens until he removes it).
//    Nothing is written but the race file itself, and no record depends on
//    it: each racer's game is kept by his own member file step and history
//    line, as any game is.

#include <cstdint>
#include <string>

#include "platform/ShortString.h"
#include "records/RaceRecord.h"

constexpr const char* RaceFileName = "keydash.rac";
constexpr const char* RaceScratchName = "keydash.rac.new";
constexpr int RaceLobbySeconds = 30;     // the race starts by itself this long after its latest join
constexpr int RaceLeadSeconds = 6;       // from the decision to the minute's first second
constexpr int64_t RaceOutCentis = 250;   // a racer not heard from for this long is out
constexpr int RaceOverSeconds = 65;      // every game of the race has ended by then

extern RaceHeader Race;                // the race this racer is in, as last read whole
extern RaceLane RaceLanes[MaxRacers];  // its lanes as last read whole; the own one as written
extern bool RaceLaneRuns[MaxRacers];   // the lane was waiting or racing when the start was read
extern int RaceLaneCount;              // lanes it has held so far
extern int OwnLane;                    // this racer's lane, -1 outside a race
extern std::string RaceWriteProblem;   // why a write of the own lane failed, or empty

// Centiseconds since 1970-01-01 UTC by the host's clock: every racer reads
// the same one, so the change of a second comes at the same instant to all.
int64_t RaceClockCentis();

// How EnterRace went.
enum class RaceEntry { Joined, Opened, Full, UnderWay, Failed };
// Join the open lobby of keydash.rac as `name`, or open a new race in its
// place when there is none to join (under the member file's lock, held for
// this step only).  Full: the lobby there is open but holds MaxRacers
// lanes (try again later: it starts within RaceLobbySeconds).  UnderWay:
// a race runs there that may not be replaced (another member's, in a
// folder with the sticky bit); try again later: it is over within
// RaceOverSeconds of its start, which Race then holds (0 when it has
// none).  Failed, with `reason`, when the race file cannot be read or made
// (a read-only folder, a full disk, a directory of that name, another
// member's link in a sticky folder); the race file is then as it was, or,
// when the writing in place failed, no race.
// Afterwards Race, RaceLanes and OwnLane are the race's.
RaceEntry EnterRace(const String8& name, std::string& reason);
// Read the race file as it stands, with no lock: every whole slot read
// replaces what was known of it (the own lane excepted), when slot 0 is
// this race's, read whole.  The first read that finds the start decided
// marks the lanes that run in the race.  Another race in slot 0 means the
// file was written over: it is never read or written again.
void ReadRace();
// Write the own lane, RaceLanes[OwnLane], with its beat now (one pwrite;
// after a pause long enough for the file to have been written over, a
// look at slot 0 first, and no write when it is not this race's).  A
// failure is kept in RaceWriteProblem and changes nothing else.
void WriteOwnLane();
// Decide the start, RaceLeadSeconds from now, under the member file's lock,
// unless the race file holds a start already; Race holds the start then.
void DecideRaceStart();
// Whether keydash.rac is still this race's file: not replaced since, nor
// written over with another race.
bool RaceStillNamed();
// Close the race file (the lane stays as last written).
void CloseRace();

// Whether a lane that is waiting or racing has not been heard from within
// RaceOutCentis of `now` (or claims a beat that far ahead of it).  A lane
// that has finished or left is never out.
bool LaneIsOut(const RaceLane& lane, int64_t now);
// Whether racer `lane` of the started race is out: not heard from (as
// LaneIsOut), or not finished RaceOverSeconds after the minute's start.
// The own lane never is, to its own racer.
bool RacerIsOut(int lane, int64_t now);
// The racers of the started race, best first: the finished and the racing
// by score (equal scores in the order they joined), then those who are
// out.  Fills `order` with lane numbers; returns how many.
int RaceStandings(int order[MaxRacers], int64_t now);
// The own lane's place: 1 + the racers not out with a higher score.
int OwnPlace(int64_t now);
// Whether every racer of the started race has finished or is out.
bool RaceIsOver(int64_t now);
