#pragma once
// The two service modes, chosen by the player names "DUMPREC " and
// "LOADREC ": the member file as the text dump keydash.tmp
// (records/Export.h) and the member file rebuilt from it
// (records/Import.h).  The play flow calls them with MemberFile open and
// locked at its first record; each ends the program.

// Write the dump and end with ProgramExit code 0.  A failure ends the
// program with its run-time error, keydash.tmp left as it was.
[[noreturn]] void ExportMembers();

// Rebuild keydash.mem from the dump and end with ProgramExit code 0.
// Without keydash.tmp: "Can't find: keydash.tmp" at the display cursor, a
// key, exit code 1, keydash.mem as it was.  A failure ends the program with
// its run-time error, keydash.mem and keydash.bak left as they were.
[[noreturn]] void ImportMembers();
