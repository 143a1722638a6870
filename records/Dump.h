#pragma once
// The two service modes: the member file as a text dump keydash.tmp (one
// line per record, lines ending in CR LF) and the member file rebuilt from
// such a dump.  The play flow calls them for the names "DUMPREC " and
// "LOADREC ", with MemberFile open and locked at its first record; each
// ends the program.  Neither touches CurrentMember.

#include <string>

#include "records/MemberRecord.h"

constexpr const char* DumpFileName = "keydash.tmp";
constexpr const char* MemberReplacementName = "keydash.new";  // the import's new member file

// One record as its dump line, without the line end: the name and the date
// as stored, then games, totalHits, totalMisses, bestScore, the recent
// average in the 17-character exponent form, lastScore and previousScore,
// the numbers after one blank each.
std::string DumpLine(const MemberRecord& record);

// Write every record of MemberFile to keydash.tmp (replacing it), close both
// and end with ProgramExit code 0.  A member file that ends inside a record
// is error 100; a failed create or write ends with its run-time error.
[[noreturn]] void ExportMembers();

// Rebuild keydash.mem from keydash.tmp and end with ProgramExit code 0.
// Without keydash.tmp: "Can't find: keydash.tmp", a key, exit code 1.  The
// new member file is written beside the old one and renamed over it only
// once the whole dump has been read and stored, the lock on MemberFile held
// throughout; a malformed number (error 106) or any other failure leaves
// keydash.mem exactly as it was and no new file behind.
[[noreturn]] void ImportMembers();
