// Page 5, the club: today's and this week's boards on the left, the
// all-time board on the right, with each player's change of place since the
// day before as an arrow and a number.

#include <cstdio>
#include <string>

#include "stats/DateAxis.h"
#include "stats/PlayerNames.h"
#include "stats/ScreenText.h"
#include "stats/Viewer.h"

namespace {

const char* const BoardHeads = "  # name      best games  last 3   \xc2\xb1";  // ±

// "▲2" up two places, "▼1" down one, "=" the same place, "new".
std::string ChangeText(const BoardLine& line) {
  if (line.isNew) return "new";
  if (line.change == 0) return "=";
  return (line.change > 0 ? "\xe2\x96\xb2" : "\xe2\x96\xbc") + std::to_string(line.change > 0 ? line.change : -line.change);
}

uint8_t ChangeColour(const BoardLine& line) {
  if (line.isNew) return HeadColour;
  return line.change > 0 ? GoodColour : line.change < 0 ? BadColour : PlainColour;
}

void DrawLine(int column, int row, const BoardLine& line, bool chosen) {
  uint8_t colour = chosen ? CursorColour : PlainColour;
  char place[16], figures[40];
  std::snprintf(place, sizeof place, "%2d ", line.place);
  std::snprintf(figures, sizeof figures, " %5d %5d %7s", line.best, line.games, Decimal1(line.lastThree).c_str());
  std::string name(line.name.View());
  name.resize(8, ' ');
  PutText(column, row, colour, chosen ? "\xe2\x96\xba" : " ");  // ►
  PutText(column + 1, row, colour, place);
  PutCodes(column + 4, row, colour, name);  // code page 437, as the history holds it
  PutText(column + 12, row, colour, figures);
  PutText(column + 32, row, ChangeColour(line), Right(ChangeText(line), 4));
}

// A board's heading, column heads and up to `rows` lines from `first`.
void DrawBoard(int column, int row, const std::string& title, const Board& board, int rows, int first, int chosen) {
  PutText(column, row, HeadColour, title);
  PutText(column, row + 1, DimColour, BoardHeads);
  if (board.empty()) PutText(column + 2, row + 2, PlainColour, "no games yet");
  for (int i = 0; i < rows && first + i < int(board.size()); ++i)
    DrawLine(column, row + 2 + i, board[size_t(first + i)], first + i == chosen);
}

}  // namespace

void DrawClubPage() {
  const ClubBoards& boards = ViewerBoards;
  if (!ViewerNotice.empty()) {
    PutText(1, 2, BadColour, "\xe2\x80\xbc ");  // ‼
    PutText(3, 2, PlainColour, ViewerNotice);
  } else {
    PutText(1, 2, PlainColour,
            "The club: " + std::to_string(boards.allTime.size()) + " players, " + std::to_string(boards.games) +
                " games.  \xe2\x96\xb2\xe2\x96\xbc places since yesterday.");
  }
  DrawBoard(1, 4, "Today " + DateText(boards.today), boards.day, 7, 0, -1);
  DrawBoard(1, 14, "This week from " + DateText(boards.weekStart), boards.week, 8, 0, -1);
  const int allRows = 18;
  int first = ClubCursor >= allRows ? ClubCursor - allRows + 1 : 0;
  DrawBoard(43, 4, "All time", boards.allTime, allRows, first, ClubCursor);
  if (first > 0) PutText(80, 5, DimColour, "\xe2\x86\x91");
  if (first + allRows < int(boards.allTime.size())) PutText(80, 23, DimColour, "\xe2\x86\x93");
}
