#pragma once
// The member file keydash.mem in the current directory and the record of the
// player now playing.  The file is open only inside these operations (and
// the ranking and the dump); between them it is closed.  Whenever it is
// open, this process holds an exclusive lock on it, so several games in the
// same directory at once never lose each other's records.  Every failure
// ends the program with a run-time error (platform/Files.h).

#include <cstdint>

#include "platform/Files.h"
#include "platform/ShortString.h"
#include "records/MemberRecord.h"

constexpr const char* MemberFileName = "keydash.mem";

extern MemberRecord CurrentMember;  // the player now playing; the flow sets name
extern bool MemberFound;            // the player has a record in the file
// The file has no count field, so neither number is bound to 16 bits.
extern long MemberIndex;            // the player's record number, from 0
extern long MemberCount;            // records in the file, a new member's included
extern int16_t HeldLastScore;       // real last score while the stored one is 0
extern String16 RecordMessage;      // "New record!" or empty, after a game
extern CheckedFile MemberFile;      // open from OpenMemberFile to FindMember or a service mode

// Open keydash.mem for reading and writing (creating it empty when missing),
// lock it and position it at its first record; a copy into one of the
// game's files that a killed run left half made is finished first
// (records/InterruptedCopies.h).  Keep the span until the close short:
// other players wait for the lock meanwhile.  Lock it once at a time in a
// process: a second lock on another opening of the same file waits for the
// first one forever.
void OpenMemberFileLocked(CheckedFile& file);
// The same for an existing file only (a missing one is error 2).
void OpenExistingMemberFileLocked(CheckedFile& file);

// Read the record at the file position (a short read is error 100).
void ReadMemberRecord(CheckedFile& file, MemberRecord& record);
// Write a record at the file position (a short write is error 101).
void WriteMemberRecord(CheckedFile& file, const MemberRecord& record);
// Position at record `index`.
void SeekMemberRecord(CheckedFile& file, long index);
// Whole records the open file holds (its length / 42).
long MemberRecordsInFile(CheckedFile& file);

// Open (or create) MemberFile for the play flow; it stays open and locked
// for FindMember or a service mode.
void OpenMemberFile();
// Scan the open MemberFile for CurrentMember.name and close it.  The last
// record of that name wins: sets MemberFound, MemberIndex and the whole
// CurrentMember.  Otherwise MemberIndex = the record count and MemberCount
// counts the new member too.  A file that ends inside a record is error 100.
void FindMember();
// Before every game: re-read the player's stored record (holding its last
// score aside in HeldLastScore and storing 0) or, for a new member, fill in
// the record and append it at the file's end as it is now, which becomes
// MemberIndex; `today` is its registration date, the date text the caller
// read (DateStamp).  MemberCount becomes the number of records the file
// holds.
// The stored record is record MemberIndex of the file it was found in; in a
// file an import has put in that one's place it is the last record of the
// player's name, and the player's record is appended when there is none.
void BeginGameRecord(const String10& today);
// After every game (all counts int16, score = hits - misses): open and
// lock `file`, re-read the record (found as BeginGameRecord finds it), add
// the game, the totals, best score and RecordMessage, the recent average
// and the last two scores, and write it back.  The file stays open and
// locked, so that the game's line of the history is appended under the
// same lock (history/HistoryAppend.h); the caller closes it.  The last
// score before this game is HeldLastScore, unless the stored record shows
// one other than 0: then a game of the same name ended meanwhile, and its
// score is the last one.
void RecordGameResult(CheckedFile& file, int16_t hits, int16_t misses, int16_t score);
