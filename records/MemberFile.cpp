#include "records/MemberFile.h"

#include "records/InterruptedCopies.h"
#include "records/Statistics.h"

MemberRecord CurrentMember;
bool MemberFound = false;
long MemberIndex = 0;
long MemberCount = 0;
int16_t HeldLastScore = 0;
String16 RecordMessage;
CheckedFile MemberFile;

// Open or create, then lock (following a file replaced meanwhile), and
// finish what a run killed under the lock left half copied.
void OpenMemberFileLocked(CheckedFile& file) {
  FileOpenOrCreate(file, FileId::Member, MemberFileName);
  FileLockExclusive(file);
  FinishInterruptedCopies();
}

// Open the existing file, then lock it, as above.
void OpenExistingMemberFileLocked(CheckedFile& file) {
  FileOpenForUpdate(file, FileId::Member, MemberFileName);
  FileLockExclusive(file);
  FinishInterruptedCopies();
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

// The file MemberIndex was taken from: in another one (an import renames a
// new file into place) the number belongs to someone else.
static FileIdentity IndexedFile;

struct NameScan {
  long records = 0;     // whole records read
  long last = -1;       // number of the last record of the name, -1 for none
  MemberRecord record;  // that record
};

// Read every record from the file position up to the file's length in
// bytes (a partial last record is error 100); the last record that bears
// `name` is the one kept.
static NameScan ScanForName(CheckedFile& file, const String8& name) {
  NameScan scan;
  long size = FileSize(file);
  while (FilePosition(file) < size) {
    MemberRecord scratch;
    ReadMemberRecord(file, scratch);
    if (scratch.name == name) {
      scan.last = scan.records;
      scan.record = scratch;
    }
    ++scan.records;
  }
  return scan;
}

// The last record that bears the player's name is the player's.
void FindMember() {
  NameScan scan = ScanForName(MemberFile, CurrentMember.name);
  MemberCount = scan.records;
  if (scan.last >= 0) {
    MemberFound = true;
    CurrentMember = scan.record;
    MemberIndex = scan.last;
  }
  IndexedFile = FileIdentityOf(MemberFile);
  FileClose(MemberFile);
  if (!MemberFound) {
    MemberIndex = MemberCount;
    ++MemberCount;
  }
}

// Read the player's stored record from the locked file into CurrentMember.
// The record number holds in the file it was taken from, as long as the
// record there bears the name (an inode number can come back); in a file an
// import put in that one's place the record is found again by name, as
// FindMember finds it.  When that file holds none, CurrentMember stays as it
// is and MemberIndex becomes the file's end: the record is appended.
static void ReadPlayersRecord(CheckedFile& file) {
  if (FileIdentityOf(file) == IndexedFile) {
    SeekMemberRecord(file, MemberIndex);
    MemberRecord stored;
    ReadMemberRecord(file, stored);
    if (stored.name == CurrentMember.name) {
      CurrentMember = stored;
      return;
    }
  }
  SeekMemberRecord(file, 0);
  NameScan scan = ScanForName(file, CurrentMember.name);
  IndexedFile = FileIdentityOf(file);
  bool found = scan.last >= 0;
  if (found) CurrentMember = scan.record;
  MemberIndex = found ? scan.last : scan.records;
  MemberCount = found ? scan.records : scan.records + 1;
}

// A new member's record before the first game: registered today, all
// figures 0.
static void StartNewMember(const String10& today) {
  CurrentMember.registered = today;
  CurrentMember.games = 0;
  CurrentMember.totalHits = 0;
  CurrentMember.totalMisses = 0;
  CurrentMember.bestScore = 0;
  CurrentMember.recentAverage = Real48{};
  CurrentMember.lastScore = 0;
  CurrentMember.previousScore = 0;
  MemberFound = true;
}

// A name the lookup did not find may have been added since by another
// player of that name (two new players at once, or an import): that record
// is then the player's, and the name never gets a second one.  Normal play
// only appends, so in the file of the lookup only the records after it are
// read.
static void FindRecordAddedMeanwhile(CheckedFile& file) {
  long first = FileIdentityOf(file) == IndexedFile ? MemberIndex : 0;
  SeekMemberRecord(file, first);
  NameScan scan = ScanForName(file, CurrentMember.name);
  if (scan.last < 0) return;
  MemberFound = true;
  MemberIndex = first + scan.last;
  IndexedFile = FileIdentityOf(file);
}

// Write the record before the game with its last score held aside.  A new
// member is appended where the file ends now, under the lock, so that a
// member another player added meanwhile is not overwritten.
void BeginGameRecord(const String10& today) {
  CheckedFile file;
  OpenExistingMemberFileLocked(file);
  if (!MemberFound) FindRecordAddedMeanwhile(file);
  if (MemberFound) {
    ReadPlayersRecord(file);
    HeldLastScore = CurrentMember.lastScore;
    CurrentMember.lastScore = 0;
  } else {
    StartNewMember(today);
    MemberIndex = MemberRecordsInFile(file);
    IndexedFile = FileIdentityOf(file);
  }
  SeekMemberRecord(file, MemberIndex);
  WriteMemberRecord(file, CurrentMember);
  MemberCount = MemberRecordsInFile(file);
  FileClose(file);
}

// Add the game to the stored record and write it back.
void RecordGameResult(CheckedFile& file, int16_t hits, int16_t misses, int16_t score) {
  OpenExistingMemberFileLocked(file);
  ReadPlayersRecord(file);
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
}
