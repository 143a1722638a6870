#pragma once
// The ranking: every member of keydash.mem ordered by recent average, shown
// on the screen and written to the text report keydash.rnk.  The play flow
// calls it once, after the player's last game.

#include <array>
#include <cstdint>
#include <memory>

#include "records/MemberRecord.h"

constexpr const char* RankingFileName = "keydash.rnk";
constexpr const char* RankingReplacementName = "keydash.rnk.new";  // the report while it is written
constexpr int MaxRankedMembers = 64;  // the most members the ranking can hold

// One record slot of the ranking: the 42 bytes as the member file holds them.
using RankingSlot = std::array<uint8_t, MemberRecordSize>;

extern std::unique_ptr<RankingSlot[]> RankingBlock;  // 64 slots while the ranking runs, else empty

// Load the records keydash.mem holds now (under its lock), sort them by
// recent average (highest first, equal averages in file order), draw the
// first 21 on rows 3..23 and the player's own line on row 24 when it is
// further down, and write them all to keydash.rnk (lines end in CR LF): to
// a new file beside it, renamed over it when complete, so that a link in
// its place is replaced, never written through.
// Every record whose name equals CurrentMember.name is the player's line,
// shown in colour 20.  More than MaxRankedMembers records: a message on
// row 12, a key, and ProgramExit with code 1, keydash.rnk left as it was.
// A file failure ends the program with its run-time error (100 for a member
// file that ends inside a record, the system's code when the new report
// cannot be created, 101 for a line that cannot be written), keydash.rnk
// then left as it was.
void WriteRanking();
