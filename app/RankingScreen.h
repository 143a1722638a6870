#pragma once
// The ranking screen, the play flow's last screen: the ranking of every
// member (records/Ranking.h) shown and written to keydash.rnk.

// Load the records keydash.mem holds now (under its lock), sort them by
// recent average (highest first, equal averages in file order), draw the
// first 21 on rows 3..23 and the player's own line on row 24 when it is
// further down, and write them all to keydash.rnk (lines end in CR LF),
// which is replaced only once the new report is complete.  Every record
// whose name equals CurrentMember.name is the player's line, shown in
// colour 20.  More than MaxRankedMembers records: a message on row 12, a
// key, and ProgramExit with code 1, keydash.rnk left as it was.  A file
// failure ends the program with its run-time error (100 for a member file
// that ends inside a record), keydash.rnk then left as it was.
void WriteRanking();
