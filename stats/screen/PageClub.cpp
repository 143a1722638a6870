// Page 5, the club: the all-time board on the left, in the ranking's
// order; today's, this week's and today's challenge's boards on the right,
// sharing its rows by what they hold; each player's change of place since
// yesterday as an arrow and a number.  One cursor runs through the boards
// in that order, each board scrolling to show it, and the player it is on
// marked on every board that holds him.  r shows the race results in place
// of the boards: a race an entry, the newest first, its racers by score
// with their places, wrapped over as many rows as they need.

#include <algorithm>
#include <string>

#include "history/PlayerNames.h"
#include "platform/Utf8.h"
#include "records/Real48.h"
#include "stats/TextHelpers.h"
#include "stats/screen/ScreenText.h"
#include "stats/screen/Viewer.h"

int ClubCursor = 0;
int ClubFirstLines[ClubBoardCount] = {};
bool ClubRacesShown = false;
int RaceCursor = 0;
int RaceFirstShown = 0;

namespace {

// The boards in the order the cursor runs through them.
enum ClubBoardKind { AllTimeBoard, TodayBoard, WeekBoard, ChallengeBoard };

constexpr int HeadingRow = 4, FirstLineRow = 6, LastRow = 23;
constexpr int AllTimeLines = LastRow - FirstLineRow + 1;  // 18
constexpr int RightLines = AllTimeLines - 2;             // the three right boards' lines, less two headings
constexpr int RaceRows = LastRow - HeadingRow + 1;        // 20
constexpr int RacersColumn = 23;                          // where a race's racers start

const Board& BoardOf(int board) {
  switch (board) {
    case AllTimeBoard: return ViewerBoards.allTime;
    case TodayBoard: return ViewerBoards.day;
    case WeekBoard: return ViewerBoards.week;
    default: return ViewerBoards.challenge;
  }
}

int TotalLines() {
  int lines = 0;
  for (int board = 0; board < ClubBoardCount; ++board) lines += int(BoardOf(board).size());
  return lines;
}

// The board and the line on it of a place of the cursor; false when the
// boards are empty.
bool LineOfCursor(int cursor, int& board, int& line) {
  for (board = 0; board < ClubBoardCount; ++board) {
    int size = int(BoardOf(board).size());
    if (cursor < size) {
      line = cursor;
      return true;
    }
    cursor -= size;
  }
  return false;
}

// The lines each board shows: the all-time board its column, the three
// on the right what they hold, the smallest first, the rest shared
// evenly, one line at least (an empty board says so).
void LinesShown(int lines[ClubBoardCount]) {
  lines[AllTimeBoard] = AllTimeLines;
  int right[] = {TodayBoard, WeekBoard, ChallengeBoard};
  std::stable_sort(std::begin(right), std::end(right),
                   [](int a, int b) { return BoardOf(a).size() < BoardOf(b).size(); });
  int left = RightLines;
  for (int i = 0; i < 3; ++i) {
    int need = std::max(1, int(BoardOf(right[i]).size()));
    lines[right[i]] = std::min(need, left / (3 - i));
    left -= lines[right[i]];
  }
}

// The line of `name` on a board, or -1.
int LineOf(const Board& board, const String8& name) {
  for (size_t i = 0; i < board.size(); ++i)
    if (board[i].name == name) return int(i);
  return -1;
}

// A board's first line moved as little as shows `line` in `shown` lines.
void Show(int& first, int line, int shown, int size) {
  if (line >= 0 && line < first) first = line;
  if (line >= first + shown) first = line - shown + 1;
  first = std::max(0, std::min(first, size - shown));
}

// The boards' windows after the cursor: its own board shows it, the others
// the player it is on, where they hold him.
void FollowCursor() {
  int lines[ClubBoardCount];
  LinesShown(lines);
  int cursorBoard = -1, cursorLine = 0;
  LineOfCursor(ClubCursor, cursorBoard, cursorLine);
  String8 name = ClubChosenName();
  for (int board = 0; board < ClubBoardCount; ++board) {
    const Board& lines_ = BoardOf(board);
    int line = board == cursorBoard ? cursorLine : LineOf(lines_, name);
    Show(ClubFirstLines[board], line, lines[board], int(lines_.size()));
  }
}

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

std::string RecentText(const BoardLine& line) { return FormatFixed(line.recentAverage, 0, 2); }

// The columns of a board that grow with the club, each as wide as its
// widest line needs, so that they stay put while the cursor walks it.
struct BoardWidths {
  bool ranked = false;  // the all-time board: the recent average before the best
  int place = 2;
  int recent = 6;
  int games = 5;
  int change = 4;
};

void Widen(BoardWidths& widths, const Board& board) {
  for (const BoardLine& line : board) {
    widths.place = std::max(widths.place, int(std::to_string(line.place).size()));
    widths.games = std::max(widths.games, int(std::to_string(line.games).size()));
    widths.change = std::max(widths.change, 1 + Utf8Width(ChangeText(line)));
    if (widths.ranked) widths.recent = std::max(widths.recent, int(RecentText(line).size()));
  }
}

// The whole line: the mark, place, name (8), the figures, change.
int LineWidth(const BoardWidths& widths) {
  int figures = widths.ranked ? widths.recent + 1 + 5 + 1 + widths.games : 5 + 1 + widths.games + 1 + 7;
  return 1 + widths.place + 1 + 8 + 1 + figures + widths.change;
}

std::string HeadsOf(const BoardWidths& widths) {
  std::string figures = widths.ranked
                            ? PadLeft("recent", widths.recent) + " " + PadLeft("best", 5) + " " + PadLeft("games", widths.games)
                            : PadLeft("best", 5) + " " + PadLeft("games", widths.games) + " " + PadLeft("last 3", 7);
  return " " + PadLeft("#", widths.place) + " " + PadRight("name", 8) + " " + figures + PadLeft("\xc2\xb1", widths.change);  // ±
}

std::string FiguresOf(const BoardLine& line, const BoardWidths& widths) {
  std::string best = PadLeft(std::to_string(line.best), 5), games = PadLeft(std::to_string(line.games), widths.games);
  if (widths.ranked) return " " + PadLeft(RecentText(line), widths.recent) + " " + best + " " + games;
  return " " + best + " " + games + " " + PadLeft(OneDecimal(line.lastThree), 7);
}

// One line: the cursor's in its colour, the chosen player's elsewhere
// marked too.
void DrawLine(int column, int row, const BoardLine& line, bool cursor, bool chosen, const BoardWidths& widths) {
  uint8_t colour = cursor ? CursorColour : chosen ? MarkColour : PlainColour;
  std::string name(line.name.View());
  name.resize(8, ' ');
  int nameColumn = column + 1 + widths.place + 1;
  PutText(column, row, colour, cursor || chosen ? "\xe2\x96\xba" : " ");  // ►
  PutText(column + 1, row, colour, PadLeft(std::to_string(line.place), widths.place) + " ");
  PutCodes(nameColumn, row, colour, name);  // code page 437, as the history holds it
  PutText(nameColumn + 8, row, colour, FiguresOf(line, widths));
  PutText(column + LineWidth(widths) - widths.change, row, ChangeColour(line), PadLeft(ChangeText(line), widths.change));
}

// "Today (64), best first": what the board is, how many it holds, its order.
void DrawHeading(int column, int row, const std::string& title, const Board& board, const char* order) {
  PutText(column, row, HeadColour, title);
  PutText(column + Utf8Width(title), row, PlainColour, " (" + std::to_string(board.size()) + "), " + order);
}

// The lines of a board from row `row`, `shown` of them, and an arrow past
// its right end where more lie above or below.
void DrawLines(int column, int row, int board, int shown, const BoardWidths& widths, int arrowColumn,
               const char* empty) {
  const Board& lines = BoardOf(board);
  int cursorBoard = -1, cursorLine = -1;
  LineOfCursor(ClubCursor, cursorBoard, cursorLine);
  String8 chosen = ClubChosenName();
  int first = ClubFirstLines[board];
  if (lines.empty()) PutText(column + 2, row, DimColour, empty);
  for (int i = 0; i < shown && first + i < int(lines.size()); ++i) {
    const BoardLine& line = lines[size_t(first + i)];
    bool cursor = board == cursorBoard && first + i == cursorLine;
    DrawLine(column, row + i, line, cursor, !cursor && !lines.empty() && line.name == chosen, widths);
  }
  if (first > 0) PutText(arrowColumn, row, DimColour, "\xe2\x86\x91");  // ↑
  if (first + shown < int(lines.size())) PutText(arrowColumn, row + shown - 1, DimColour, "\xe2\x86\x93");  // ↓
}

void DrawSummary() {
  if (!ViewerNotice.empty()) {
    PutText(1, 2, BadColour, "\xe2\x80\xbc ");  // ‼
    PutText(3, 2, PlainColour, ViewerNotice);
    return;
  }
  const ClubBoards& boards = ViewerBoards;
  size_t races = boards.races.size();
  std::string racesText = std::to_string(races) + (races == 1 ? " race" : " races");
  if (ClubRacesShown) {
    PutText(1, 2, PlainColour, racesText + ", the newest first: the racers who finished, by score, with their places.");
    return;
  }
  PutText(1, 2, PlainColour,
          std::to_string(boards.allTime.size()) + " players, " + std::to_string(boards.games) + " games, " + racesText +
              ".  \xc2\xb1: change of place since yesterday.");
}

// The boards' widths, measured once the boards are read (MeasureClubBoards).
BoardWidths RankedWidths, RightWidths;

void DrawBoards() {
  int lines[ClubBoardCount];
  LinesShown(lines);
  const BoardWidths& ranked = RankedWidths;
  const BoardWidths& right = RightWidths;
  // The right boards end at column 78 (80 holds their arrows) and grow to
  // the left with the club, never over the all-time board.
  int leftEnd = LineWidth(ranked);
  int rightColumn = std::max(79 - LineWidth(right), leftEnd + 3);
  DrawHeading(1, HeadingRow, "All time", ViewerBoards.allTime, "by recent average");
  PutText(1, HeadingRow + 1, DimColour, HeadsOf(ranked));
  DrawLines(1, FirstLineRow, AllTimeBoard, lines[AllTimeBoard], ranked, leftEnd + 2, "no games yet");
  DrawHeading(rightColumn, HeadingRow, "Today", ViewerBoards.day, "best first");
  PutText(rightColumn, HeadingRow + 1, DimColour, HeadsOf(right));
  DrawLines(rightColumn, FirstLineRow, TodayBoard, lines[TodayBoard], right, 80, "no games yet today");
  int row = FirstLineRow + lines[TodayBoard];
  DrawHeading(rightColumn, row, "This week", ViewerBoards.week, "best first");
  DrawLines(rightColumn, row + 1, WeekBoard, lines[WeekBoard], right, 80, "no games yet this week");
  row += 1 + lines[WeekBoard];
  DrawHeading(rightColumn, row, "Today's challenge", ViewerBoards.challenge, "best first");
  DrawLines(rightColumn, row + 1, ChallengeBoard, lines[ChallengeBoard], right, 80, "nobody yet: keydash -d plays it");
}

// "1 TARO 312": a racer's place, name and score.
std::string RacerText(const RacePlace& racer) {
  return std::to_string(racer.place) + " " + ShownName(racer.name) + " " + std::to_string(racer.score);
}

// The rows a race's entry takes from `column` on, its racers wrapped at
// column 80; when `row` is given, the entry drawn there.
int RaceEntry(const RaceOutcome& race, int row, bool cursor) {
  std::string_view started = race.started.View();
  std::string when = std::string(started.substr(0, 10)) + " " + std::string(started.substr(11, 8));
  if (row > 0) {
    PutText(1, row, cursor ? CursorColour : PlainColour, (cursor ? "\xe2\x96\xba" : " ") + when);  // ►
  }
  String8 chosen = ClubChosenName();
  int rows = 1, column = RacersColumn;
  for (const RacePlace& racer : race.racers) {
    std::string text = RacerText(racer);
    int width = Utf8Width(text);
    if (column > RacersColumn && column + width > 80) {
      ++rows;
      column = RacersColumn;
    }
    int at = row > 0 ? row + rows - 1 : 0;
    bool mine = racer.name == chosen;
    if (at > 0 && at <= LastRow) {
      if (mine) PutText(column - 1, at, MarkColour, "\xe2\x96\xba");  // ►
      PutText(column, at, mine ? MarkColour : PlainColour, text);
    }
    column += width + 2;
  }
  return rows;
}

void DrawRaces() {
  const std::vector<RaceOutcome>& races = ViewerBoards.races;
  if (races.empty()) {
    PutText(1, HeadingRow, PlainColour, "No races yet: keydash -r opens one, and every keydash -r in this folder joins it.");
    return;
  }
  int row = HeadingRow, race = RaceFirstShown;
  for (; race < int(races.size()); ++race) {
    // A race taller than the screen shows as far as it goes when first.
    int rows = RaceEntry(races[size_t(race)], 0, false);
    if (row + rows - 1 > LastRow && race > RaceFirstShown) break;
    RaceEntry(races[size_t(race)], row, race == RaceCursor);
    row += rows;
  }
  if (RaceFirstShown > 0) PutText(80, HeadingRow, DimColour, "\xe2\x86\x91");  // ↑
  if (race < int(races.size())) PutText(80, LastRow, DimColour, "\xe2\x86\x93");  // ↓
}

// The race list's first entry moved as little as shows the cursor's.
void FollowRaceCursor() {
  const std::vector<RaceOutcome>& races = ViewerBoards.races;
  if (RaceCursor <= RaceFirstShown) {
    RaceFirstShown = RaceCursor;
    return;
  }
  // Back from the cursor's entry while the entries fit (End jumps far:
  // each entry is measured once).
  int first = RaceCursor, rows = RaceEntry(races[size_t(first)], 0, false);
  while (first > RaceFirstShown) {
    int more = RaceEntry(races[size_t(first - 1)], 0, false);
    if (rows + more > RaceRows) break;
    rows += more;
    --first;
  }
  RaceFirstShown = first;
}

}  // namespace

void MeasureClubBoards() {
  RankedWidths = BoardWidths();
  RankedWidths.ranked = true;
  Widen(RankedWidths, ViewerBoards.allTime);
  RightWidths = BoardWidths();
  for (int board : {TodayBoard, WeekBoard, ChallengeBoard}) Widen(RightWidths, BoardOf(board));
}

String8 ClubChosenName() {
  int board, line;
  if (!LineOfCursor(ClubCursor, board, line)) return String8();
  return BoardOf(board)[size_t(line)].name;
}

void MoveClubCursor(int step) {
  if (ClubRacesShown) {
    int races = int(ViewerBoards.races.size());
    RaceCursor = races == 0 ? 0 : std::clamp(RaceCursor + step, 0, races - 1);
    if (races > 0) FollowRaceCursor();
    return;
  }
  int lines = TotalLines();
  ClubCursor = lines == 0 ? 0 : std::clamp(ClubCursor + step, 0, lines - 1);
  FollowCursor();
}

void PlaceClubCursorOn(const String8& name) {
  ClubCursor = std::max(0, LineOf(ViewerBoards.allTime, name));
  std::fill(std::begin(ClubFirstLines), std::end(ClubFirstLines), 0);
  ClubRacesShown = false;
  RaceCursor = RaceFirstShown = 0;
  FollowCursor();
}

bool OpenClubChoice() {
  if (ClubRacesShown || TotalLines() == 0) return false;
  ChoosePlayer(ClubChosenName());
  return true;
}

void ToggleClubRaces() { ClubRacesShown = !ClubRacesShown; }

void DrawClubPage() {
  DrawSummary();
  if (ClubRacesShown) DrawRaces();
  else DrawBoards();
}
