#pragma once
// The ranking's data: every member of keydash.mem ordered by recent
// average, the report keydash.rnk and the text of each ranking line.  The
// ranking screen (app/RankingScreen.h) drives these in order, once, after
// the player's last game.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileReplace.h"
#include "platform/Files.h"
#include "records/MemberRecord.h"
#include "records/Real48.h"

constexpr const char* RankingFileName = "keydash.rnk";
constexpr const char* RankingReplacementName = "keydash.rnk.new";  // the report while it is written
constexpr int MaxRankedMembers = 64;  // the most members the ranking can hold

// One record slot of the ranking: the 42 bytes as the member file holds them.
using RankingSlot = std::array<uint8_t, MemberRecordSize>;

extern std::unique_ptr<RankingSlot[]> RankingBlock;  // 64 slots while the ranking runs, else empty

// Open keydash.mem under its lock and read every record it holds at this
// moment into the first slots; returns how many.  A partial last record
// counts as one, so the single read of them all fails with error 100.  The
// file stays open and locked until CloseRanking, so that two rankings at
// once never write the same new report.  More than MaxRankedMembers
// records: the file is closed again, nothing is loaded, and the answer is -1.
int LoadRanking(CheckedFile& members);
// The first n slots in the ranking's order (RankingOrder).
void SortRanking(int n);
// The member in slot i (counted from 1).
MemberRecord RankedMember(int i);
// The position of slot i: the previous slot's position when their averages
// are equal (shared), else i.
int16_t RankingPosition(int i, int16_t previous);

// The one order of the ranking, on its screen, in keydash.rnk and on
// keydash-stats' all-time board: `averages` are the members' recent
// averages in the member file's order; the answer lists their indexes, the
// highest average first, equal averages in the file's order (the member
// who joined first comes first).
std::vector<int> RankingOrder(const std::vector<Real48>& averages);
// The position of the member on line `line` (counted from 1) of the
// ranking, `above` the average of the line before and `previous` its
// position: shared when the averages are equal, else the line's number.
int16_t RankingPositionAfter(int line, Real48 average, Real48 above, int16_t previous);

// The new report: a file beside keydash.rnk that replaces it at
// CloseRanking, so that a link in its place is replaced, never written
// through, and whoever reads the report meanwhile reads the last one whole.
// A file failure ends the program with its run-time error (the system's
// code when it cannot be created, 101 for a line that cannot be written),
// keydash.rnk then left as it was.
void CreateRankingReport(ReplacementFile& report);
// The report's first four lines, the date and time of `stamp` in the title.
void WriteRankingReportHeadings(ReplacementFile& report, std::string_view stamp);
// One member's report line (CR LF at its end).
void WriteRankingReportLine(ReplacementFile& report, int16_t position, const MemberRecord& member);
// The report in keydash.rnk's place, the member file closed, the slots
// released.
void CloseRanking(ReplacementFile& report, CheckedFile& members);

// A member's line as the screen shows it: the position in 10 columns, then
// the same columns as the report with one more blank after the average.
std::string RankingScreenLine(int16_t position, const MemberRecord& member);
