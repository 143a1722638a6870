#include "records/Ranking.h"

#include <string>
#include <utility>

#include "console/Keyboard.h"
#include "console/TextScreen.h"
#include "platform/Exit.h"
#include "platform/FileReplace.h"
#include "platform/Files.h"
#include "platform/Video.h"
#include "records/MemberFile.h"
#include "records/Statistics.h"
#include "timesound/Clocks.h"

std::unique_ptr<RankingSlot[]> RankingBlock;

constexpr int RecentAverageOffset = 32;  // where a record keeps its recent average
constexpr int ScreenMemberRows = 21;     // members shown on rows 3..23

// The recent average of slot i (counted from 1).
static Real48 SlotAverage(int i) {
  Real48 value;
  const RankingSlot& slot = RankingBlock[i - 1];
  for (int k = 0; k < 6; ++k) value.bytes[k] = slot[RecentAverageOffset + k];
  return value;
}

// Refuse a ranking of more members than the block holds: the message at
// the start of row 12, a key, exit code 1.  keydash.rnk is not touched.
[[noreturn]] static void RefuseRanking() {
  GotoXY(1, 12);
  SetColour(7);
  WriteStandardOutput("Too many members to make ranking, m(..)m\n");
  WaitKey();
  ProgramExit(SavedVideoMode, 1);
}

// Read, under the member file's lock, every record the file holds at this
// moment into the first slots; returns how many.  A partial last record
// counts as one, so the single read of them all fails with error 100.  The
// file stays open and locked until the report is in place, so that two
// rankings at once never write the same new report.
static int LoadRanking(CheckedFile& file) {
  OpenExistingMemberFileLocked(file);
  long size = FileSize(file);
  long records = (size + MemberRecordSize - 1) / MemberRecordSize;
  if (records > MaxRankedMembers) {
    FileClose(file);
    RefuseRanking();
  }
  RankingBlock = std::make_unique<RankingSlot[]>(MaxRankedMembers);
  FileRead(file, RankingBlock.get(), size_t(records) * MemberRecordSize);
  return int(records);
}

// Bubble sort on the recent average, carrying the highest remaining one to
// the front on each pass; equal averages are never exchanged, so they stay
// in file order.
static void SortRanking(int n) {
  RankingSlot* slots = RankingBlock.get();
  for (int i = 2; i <= n; ++i) {
    for (int j = n; j >= i; --j) {
      if (Real48Less(SlotAverage(j - 1), SlotAverage(j))) slots[j - 2].swap(slots[j - 1]);
    }
  }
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

// The date and time of this moment, "YYYY-MM-DD HH:MM:SS".
static std::string StampNow() { return DateStamp().Str() + " " + TimeStamp().Str(); }

// Row 1 and 2 of the screen and the first four lines of the report, each
// with its own reading of the clock.
static void WriteHeaders(ReplacementFile& report) {
  ClearScreen();
  SetColour(10);
  WriteText("    ********** KEYDASH version1.0  / RANKING: " + StampNow() + " **********    ");
  GotoXY(1, 2);
  ReplacementWrite(report, "******* KEYDASH version1.0  / RANKING: " + StampNow() + " ********\r\n\r\n");
  SetColour(3);
  WriteText("       Pos  Recent   Name      Rank              Average   Best    Miss%");
  ReplacementWrite(report, "    Recent  Name      Rank              Average   Best    Miss%\r\n\r\n");
}

// One line per member: positions shared by equal averages, the player's
// lines highlighted, the first 21 on the screen and the player's own line
// on row 24 when it comes later; the report gets every line.
static void WriteMemberLines(ReplacementFile& report, int n) {
  int16_t position = 1;
  for (int i = 1; i <= n; ++i) {
    if (i > 1 && Real48Less(SlotAverage(i), SlotAverage(i - 1))) position = int16_t(i);
    MemberRecord member = UnpackMemberRecord(RankingBlock[i - 1].data());
    bool players = member.name == CurrentMember.name;
    SetColour(players ? 20 : 7);
    GotoXY(1, int16_t(i <= ScreenMemberRows ? i + 2 : 24));
    if (i <= ScreenMemberRows || players) WriteText(IntText(position, 10) + "  " + MemberColumns(member, 3));
    ReplacementWrite(report, IntText(position, 2) + "  " + MemberColumns(member, 2) + "\r\n");
  }
}

// Load, sort, then the headers and the lines, on the screen and in the new
// report, which replaces keydash.rnk once it is complete: whoever reads the
// report meanwhile reads the last one whole.
void WriteRanking() {
  CheckedFile members;
  int n = LoadRanking(members);
  MemberCount = n;
  SortRanking(n);
  ReplacementFile report;
  struct stat old {};
  ReplacementCreateOrRewrite(report, FileId::Ranking, RankingReplacementName, RankingFileName,
                             RegularFileStatus(RankingFileName, old) ? &old : nullptr);
  WriteHeaders(report);
  WriteMemberLines(report, n);
  ReplacementCommit(report);
  FileClose(members);
  SetColour(7);
  RankingBlock.reset();
}
