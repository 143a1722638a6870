#include "app/RankingScreen.h"

#include <string>

#include "console/Keyboard.h"
#include "console/TextScreen.h"
#include "platform/Exit.h"
#include "platform/Video.h"
#include "records/MemberFile.h"
#include "records/Ranking.h"
#include "timesound/Clocks.h"

constexpr int ScreenMemberRows = 21;  // members shown on rows 3..23

// Refuse a ranking of more members than the block holds: the message at
// the start of row 12, a key, exit code 1.  keydash.rnk is not touched.
[[noreturn]] static void RefuseRanking() {
  GotoXY(1, 12);
  SetColour(7);
  WriteStandardOutput("Too many members to make ranking, m(..)m\n");
  WaitKey();
  ProgramExit(SavedVideoMode, 1);
}

// The date and time of this moment, "YYYY-MM-DD HH:MM:SS".
static std::string StampNow() { return DateStamp().Str() + " " + TimeStamp().Str(); }

// Row 1 and 2 of the screen and the first four lines of the report, each
// with its own reading of the clock.
static void WriteHeadings(ReplacementFile& report) {
  ClearScreen();
  SetColour(10);
  WriteText("    ********** KEYDASH version1.0  / RANKING: " + StampNow() + " **********    ");
  GotoXY(1, 2);
  WriteRankingReportHeadings(report, StampNow());
  SetColour(3);
  WriteText("       Pos  Recent   Name      Rank              Average   Best    Miss%");
}

// One line per member: positions shared by equal averages, the player's
// lines highlighted, the first 21 on the screen and the player's own line
// on row 24 when it comes later; the report gets every line.
static void WriteMemberLines(ReplacementFile& report, int n) {
  int16_t position = 1;
  for (int i = 1; i <= n; ++i) {
    position = RankingPosition(i, position);
    MemberRecord member = RankedMember(i);
    bool players = member.name == CurrentMember.name;
    SetColour(players ? 20 : 7);
    GotoXY(1, int16_t(i <= ScreenMemberRows ? i + 2 : 24));
    if (i <= ScreenMemberRows || players) WriteText(RankingScreenLine(position, member));
    WriteRankingReportLine(report, position, member);
  }
}

// Load, sort, then the headings and the lines, on the screen and in the new
// report, which takes keydash.rnk's place once it is complete.
void WriteRanking() {
  CheckedFile members;
  int n = LoadRanking(members);
  if (n < 0) RefuseRanking();
  MemberCount = n;
  SortRanking(n);
  ReplacementFile report;
  CreateRankingReport(report);
  WriteHeadings(report);
  WriteMemberLines(report, n);
  CloseRanking(report, members);
  SetColour(7);
}
