#pragma once
// The two service modes: the member file as a text dump keydash.tmp (one
// line per record, lines ending in CR LF) and the member file rebuilt from
// such a dump.  The play flow calls them for the names "DUMPREC " and
// "LOADREC ", with MemberFile open and locked at its first record; each
// ends the program.  Neither touches CurrentMember.

#include <string>

#include "records/MemberRecord.h"

constexpr const char* DumpFileName = "keydash.tmp";
constexpr const char* DumpReplacementName = "keydash.tmp.new";  // the dump while it is written
constexpr const char* MemberReplacementName = "keydash.new";    // the import's new member file
constexpr const char* MemberBackupName = "keydash.bak";         // the member file an import replaced
constexpr const char* BackupReplacementName = "keydash.bak.new";  // keydash.bak while it is written

// The record as its dump line reads back: the name and the date blank-padded
// to their 8 and 10 characters (a shorter one would take in the next
// field's characters), and every carriage return, line feed or Ctrl-Z in
// them, which would end the line or the text, as "?".  Every record the play
// flow makes is its own dumped form.
MemberRecord DumpedRecord(const MemberRecord& record);

// One record as its dump line, without the line end: the name and the date
// of its dumped form, then games, totalHits, totalMisses, bestScore, the
// recent average in the 17-character exponent form, lastScore and
// previousScore, the numbers after one blank each.
std::string DumpLine(const MemberRecord& record);

// Write every record of MemberFile to keydash.tmp, close both and end with
// ProgramExit code 0.  The dump is written as a new file and renamed over
// keydash.tmp when complete.  A member file that ends inside a record is
// error 100; that and every other failure leave keydash.tmp as it was.
[[noreturn]] void ExportMembers();

// Rebuild keydash.mem from keydash.tmp and end with ProgramExit code 0.
// Without keydash.tmp: "Can't find: keydash.tmp", a key, exit code 1.  The
// new member file is written beside the old one (with its owner, group and
// permissions) and renamed over it only once the whole dump has been read and
// stored, the old one then kept as keydash.bak; the lock on MemberFile is
// held throughout.  A malformed number (error 106) or any other failure
// leaves keydash.mem and keydash.bak exactly as they were.
[[noreturn]] void ImportMembers();
