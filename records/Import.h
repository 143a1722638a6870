#pragma once
// The member file rebuilt from the text dump keydash.tmp
// (records/DumpReader.h).  The service mode LOADREC (app/ServiceModes.h)
// runs it.  Touches no CurrentMember.

constexpr const char* MemberReplacementName = "keydash.new";      // the import's new member file
constexpr const char* MemberBackupName = "keydash.bak";           // the member file an import replaced
constexpr const char* BackupReplacementName = "keydash.bak.new";  // keydash.bak while it is written

// Rebuild keydash.mem from keydash.tmp, with MemberFile open and locked at
// its first record, and close it; true when done.  Without keydash.tmp the
// member file is closed unchanged and the answer is false.  The new member
// file is written beside the old one (with its owner, group and
// permissions) and renamed over it only once the whole dump has been read
// and stored, the old one then kept as keydash.bak; the lock on MemberFile
// is held throughout.  A malformed number (error 106) or any other failure
// leaves keydash.mem and keydash.bak exactly as they were.
bool RebuildMemberFile();
