#pragma once
// The member file as a text dump keydash.tmp: one line per record, lines
// ending in CR LF (the dump's reading is records/DumpReader.h).  The
// service mode DUMPREC (app/ServiceModes.h) writes it.  Touches no
// CurrentMember.

#include <string>

#include "records/MemberRecord.h"

constexpr const char* DumpReplacementName = "keydash.tmp.new";  // the dump while it is written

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

// Write every record of MemberFile (open and locked at its first record) to
// keydash.tmp and close both.  The dump is written as a new file and renamed
// over keydash.tmp when complete.  A member file that ends inside a record
// is error 100; that and every other failure leave keydash.tmp as it was.
void WriteMemberDump();
