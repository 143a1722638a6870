#include "records/MemberFile.h"

#include "records/History.h"
#include "records/Statistics.h"
#include "timesound/Clocks.h"

MemberRecord CurrentMember;
bool MemberFound = false;
long MemberIndex = 0;
long MemberCount = 0;
int16_t HeldLastScore = 0;
String16 RecordMessage;
CheckedFile MemberFile;

// Open or create, then lock (following a file replaced meanwhile).
void OpenMemberFileLocked(CheckedFile& file) {
  FileOpenOrCreate(file, FileId::Member, MemberFileName);
  FileLockExclusive(file);
}

// Open the existing file, then lock it.
void OpenExistingMemberFileLocked(CheckedFile& file) {
  FileOpenForUpdate(file, FileId::Member, MemberFileName);
  FileLockExclusive(file);
}

// Read 42 bytes and decode them.
void ReadMemberRecord(CheckedFile& file, MemberRecord& record) {
  uint8_t bytes[MemberRecordSize];
  FileRead(file, bytes, sizeof bytes);
  record = UnpackMemberRecord(bytes);
}

// Encode and write 42 bytes.
void WriteMemberRecord(CheckedFile& file, const MemberRecord& record) {
  uint8_t bytes[MemberRecordSize];
  PackMemberRecord(record, bytes);
  FileWrite(file, bytes, sizeof bytes);
}

// Record k starts at byte 42 * k.
void SeekMemberRecord(CheckedFile& file, long index) { FileSeek(file, index * MemberRecordSize); }

// A partial record at the end is not counted.
long MemberRecordsInFile(CheckedFile& file) { return FileSize(file) / MemberRecordSize; }

// The play flow's opening, kept in MemberFile for what comes next.
void OpenMemberFile() { OpenMemberFileLocked(MemberFile); }

// Scan every record up to the file's length in bytes; the last record that
// bears the player's name is the player's.
void FindMember() {
  MemberCount = 0;
  long size = FileSize(MemberFile);
  while (FilePosition(MemberFile) < size) {
    MemberRecord scratch;
    ReadMemberRecord(MemberFile, scratch);
    ++MemberCount;
    if (scratch.name == CurrentMember.name) {
      MemberFound = true;
      CurrentMember = scratch;
      MemberIndex = MemberCount - 1;
    }
  }
  FileClose(MemberFile);
  if (!MemberFound) {
    MemberIndex = MemberCount;
    ++MemberCount;
  }
}

// A new member's record before the first game: registered today, all
// figures 0.
static void StartNewMember() {
  CurrentMember.registered = DateStamp();
  CurrentMember.games = 0;
  CurrentMember.totalHits = 0;
  CurrentMember.totalMisses = 0;
  CurrentMember.bestScore = 0;
  CurrentMember.recentAverage = Real48{};
  CurrentMember.lastScore = 0;
  CurrentMember.previousScore = 0;
  MemberFound = true;
}

// Write the record before the game with its last score held aside.  A new
// member is appended where the file ends now, under the lock, so that a
// member another player added meanwhile is not overwritten.
void BeginGameRecord() {
  CheckedFile file;
  OpenExistingMemberFileLocked(file);
  if (MemberFound) {
    SeekMemberRecord(file, MemberIndex);
    ReadMemberRecord(file, CurrentMember);
    HeldLastScore = CurrentMember.lastScore;
    CurrentMember.lastScore = 0;
  } else {
    StartNewMember();
    MemberIndex = MemberRecordsInFile(file);
  }
  SeekMemberRecord(file, MemberIndex);
  WriteMemberRecord(file, CurrentMember);
  MemberCount = MemberRecordsInFile(file);
  FileClose(file);
}

// Add the game to the stored record and write it back.
void RecordGameResult(int16_t hits, int16_t misses, int16_t score) {
  CheckedFile file;
  OpenExistingMemberFileLocked(file);
  SeekMemberRecord(file, MemberIndex);
  ReadMemberRecord(file, CurrentMember);
  CurrentMember.games = int16_t(CurrentMember.games + 1);
  CurrentMember.totalHits = int32_t(uint32_t(CurrentMember.totalHits) + uint32_t(int32_t(hits)));
  CurrentMember.totalMisses = int32_t(uint32_t(CurrentMember.totalMisses) + uint32_t(int32_t(misses)));
  if (score > CurrentMember.bestScore) {
    CurrentMember.bestScore = score;
    RecordMessage = String16("New record!");
  } else {
    RecordMessage = String16();
  }
  // A last score other than 0 in the stored record is that of a game of this
  // record that ended while this one ran (two players of one name): that is
  // the last score now, not the one held before this game.
  if (CurrentMember.lastScore == 0) CurrentMember.lastScore = HeldLastScore;
  UpdateRecentAverage(score, CurrentMember);
  SeekMemberRecord(file, MemberIndex);
  WriteMemberRecord(file, CurrentMember);
  AppendGameToHistory(file, hits, misses, score);
  FileClose(file);
}
