#include "records/Ranking.h"

#include <algorithm>
#include <string>
#include <utility>

#include "records/MemberFile.h"
#include "records/Statistics.h"

std::unique_ptr<RankingSlot[]> RankingBlock;

constexpr int RecentAverageOffset = 32;  // where a record keeps its recent average

// The recent average of slot i (counted from 1).
static Real48 SlotAverage(int i) {
  Real48 value;
  const RankingSlot& slot = RankingBlock[i - 1];
  for (int k = 0; k < 6; ++k) value.bytes[k] = slot[RecentAverageOffset + k];
  return value;
}

int LoadRanking(CheckedFile& members) {
  OpenExistingMemberFileLocked(members);
  long size = FileSize(members);
  long records = (size + MemberRecordSize - 1) / MemberRecordSize;
  if (records > MaxRankedMembers) {
    FileClose(members);
    return -1;
  }
  RankingBlock = std::make_unique<RankingSlot[]>(MaxRankedMembers);
  FileRead(members, RankingBlock.get(), size_t(records) * MemberRecordSize);
  return int(records);
}

// The slots rearranged by the ranking's order of their averages.
void SortRanking(int n) {
  std::vector<Real48> averages;
  for (int i = 1; i <= n; ++i) averages.push_back(SlotAverage(i));
  std::vector<int> order = RankingOrder(averages);
  std::vector<RankingSlot> sorted;
  for (int from : order) sorted.push_back(RankingBlock[size_t(from)]);
  std::copy(sorted.begin(), sorted.end(), RankingBlock.get());
}

// A stable sort, highest first: equal averages are never exchanged, so
// they keep the member file's order.
std::vector<int> RankingOrder(const std::vector<Real48>& averages) {
  std::vector<int> order(averages.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return Real48Less(averages[size_t(b)], averages[size_t(a)]); });
  return order;
}

int16_t RankingPositionAfter(int line, Real48 average, Real48 above, int16_t previous) {
  return line > 1 && Real48Less(average, above) ? int16_t(line) : previous;
}

MemberRecord RankedMember(int i) { return UnpackMemberRecord(RankingBlock[i - 1].data()); }

int16_t RankingPosition(int i, int16_t previous) {
  return i > 1 ? RankingPositionAfter(i, SlotAverage(i), SlotAverage(i - 1), previous) : previous;
}

// A text blank-padded to `width` (never cut).
static std::string Padded(std::string_view text, size_t width) {
  std::string padded(text);
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded;
}

// Everything of a ranking line after the position: recent average, name,
// rank title and lifetime figures.  `gap` is the blanks after the average.
static std::string MemberColumns(const MemberRecord& member, int gap) {
  return FormatFixed(member.recentAverage, 6, 2) + std::string(size_t(gap), ' ') +
         Padded(member.name.View(), 8) + "  " + Padded(RankTitle(member.bestScore).View(), 16) + "  " +
         FormatFixed(LifetimeAverage(member), 7, 2) + IntText(member.bestScore, 7) +
         FormatFixed(LifetimeMissRate(member), 8, 2) + "%";
}

void CreateRankingReport(ReplacementFile& report) {
  struct stat old {};
  ReplacementCreateOrRewrite(report, FileId::Ranking, RankingReplacementName, RankingFileName,
                             RegularFileStatus(RankingFileName, old) ? &old : nullptr, MemberFileName);
}

void WriteRankingReportHeadings(ReplacementFile& report, std::string_view stamp) {
  ReplacementWrite(report, "******* KEYDASH version1.0  / RANKING: " + std::string(stamp) + " ********\r\n\r\n");
  ReplacementWrite(report, "    Recent  Name      Rank              Average   Best    Miss%\r\n\r\n");
}

void WriteRankingReportLine(ReplacementFile& report, int16_t position, const MemberRecord& member) {
  ReplacementWrite(report, IntText(position, 2) + "  " + MemberColumns(member, 2) + "\r\n");
}

void CloseRanking(ReplacementFile& report, CheckedFile& members) {
  ReplacementCommit(report);
  FileClose(members);
  RankingBlock.reset();
}

std::string RankingScreenLine(int16_t position, const MemberRecord& member) {
  return IntText(position, 10) + "  " + MemberColumns(member, 3);
}
