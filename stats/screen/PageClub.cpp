// Page 5, the club: today's and this week's boards on the left, the
// all-time board on the right, with each player's change of place since the
// day before as an arrow and a number.

#include <algorithm>
#include <string>

#include "history/Calendar.h"
#include "platform/Utf8.h"
#include "stats/TextHelpers.h"
#include "stats/screen/ScreenText.h"
#include "stats/screen/Viewer.h"

namespace {

constexpr int BoardRows = 18;  // lines of the all-time board on the screen
constexpr int DayRows = 7, WeekRows = 8;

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

// The columns of a board that grow with the club: the place, the games and
// the change, each as wide as its widest line needs.
struct BoardWidths {
  int place = 2;
  int games = 5;
  int change = 4;
};

// The whole line: the cursor, place, name (8), best (5), games, last 3 (7), change.
int LineWidth(const BoardWidths& widths) {
  return 1 + widths.place + 1 + 8 + 1 + 5 + 1 + widths.games + 1 + 7 + widths.change;
}

// The widths of the first `rows` lines of a board, all of it when it scrolls,
// so that the columns stay put while the cursor walks it.
BoardWidths WidthsOf(const Board& board, size_t rows) {
  BoardWidths widths;
  for (size_t i = 0; i < rows && i < board.size(); ++i) {
    widths.place = std::max(widths.place, int(std::to_string(board[i].place).size()));
    widths.games = std::max(widths.games, int(std::to_string(board[i].games).size()));
    widths.change = std::max(widths.change, 1 + Utf8Width(ChangeText(board[i])));
  }
  return widths;
}

std::string HeadsOf(const BoardWidths& widths) {
  return " " + PadLeft("#", widths.place) + " " + PadRight("name", 8) + " " + PadLeft("best", 5) + " " +
         PadLeft("games", widths.games) + " " + PadLeft("last 3", 7) + PadLeft("\xc2\xb1", widths.change);  // ±
}

void DrawLine(int column, int row, const BoardLine& line, bool chosen, const BoardWidths& widths) {
  uint8_t colour = chosen ? CursorColour : PlainColour;
  std::string name(line.name.View());
  name.resize(8, ' ');
  std::string figures = " " + PadLeft(std::to_string(line.best), 5) + " " +
                        PadLeft(std::to_string(line.games), widths.games) + " " + PadLeft(OneDecimal(line.lastThree), 7);
  int nameColumn = column + 1 + widths.place + 1;
  PutText(column, row, colour, chosen ? "\xe2\x96\xba" : " ");  // ►
  PutText(column + 1, row, colour, PadLeft(std::to_string(line.place), widths.place) + " ");
  PutCodes(nameColumn, row, colour, name);  // code page 437, as the history holds it
  PutText(nameColumn + 8, row, colour, figures);
  PutText(column + LineWidth(widths) - widths.change, row, ChangeColour(line), PadLeft(ChangeText(line), widths.change));
}

// A board's heading, column heads and up to `rows` lines from `first`.
void DrawBoard(int column, int row, const std::string& title, const Board& board, const BoardWidths& widths, int rows,
               int first, int chosen) {
  PutText(column, row, HeadColour, title);
  PutText(column, row + 1, DimColour, HeadsOf(widths));
  if (board.empty()) PutText(column + 2, row + 2, PlainColour, "no games yet");
  for (int i = 0; i < rows && first + i < int(board.size()); ++i)
    DrawLine(column, row + 2 + i, board[size_t(first + i)], first + i == chosen, widths);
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
  BoardWidths day = WidthsOf(boards.day, DayRows), week = WidthsOf(boards.week, WeekRows);
  BoardWidths allTime = WidthsOf(boards.allTime, boards.allTime.size());
  DrawBoard(1, 4, "Today " + DateText(boards.today), boards.day, day, DayRows, 0, -1);
  DrawBoard(1, 14, "This week from " + DateText(boards.weekStart), boards.week, week, WeekRows, 0, -1);
  // The all-time board ends at column 78 and grows to the left with the
  // club, into the room between the boards, never over the left ones.
  int leftEnd = std::max(LineWidth(day), LineWidth(week));
  int allColumn = std::max(79 - LineWidth(allTime), leftEnd + 2);
  int first = ClubCursor >= BoardRows ? ClubCursor - BoardRows + 1 : 0;
  DrawBoard(allColumn, 4, "All time", boards.allTime, allTime, BoardRows, first, ClubCursor);
  if (first > 0) PutText(80, 5, DimColour, "\xe2\x86\x91");
  if (first + BoardRows < int(boards.allTime.size())) PutText(80, 23, DimColour, "\xe2\x86\x93");
}
