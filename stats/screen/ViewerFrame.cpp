// The frame around every page: the header row with the page names (the
// current one in brackets) and the player, the footer row with the keys, as
// the game's status bar, and the list of keys that ? shows over the page.

#include <string>

#include "console/TextScreen.h"
#include "history/Calendar.h"
#include "history/PlayerNames.h"
#include "stats/TextHelpers.h"
#include "platform/Utf8.h"
#include "stats/screen/ScreenText.h"
#include "stats/screen/Viewer.h"

namespace {

// A page's name in the header, the current one in brackets: apart by two
// blanks, or by one where the header holds the games chosen as well.
std::string PageTab(int page, bool close) {
  std::string name = std::string(1, char('1' + page)) + " " + ViewerPageNames[page];
  if (page == CurrentPage) return "[" + name + "]";
  bool last = page == ViewerPageCount - 1;
  return " " + name + (!close || last || page + 1 == CurrentPage ? " " : "");
}

// The program's name, the page names and the player; with games chosen
// (--since, --last) the choice stands in the name's place, so that every
// page says which games it shows.
void DrawHeader() {
  std::string choice = ChoiceText(ViewerChoice);
  std::string title = choice.empty() ? " KEYDASH-STATS " : " " + choice + " ";
  PutText(1, 1, BarTitleColour, title);
  int column = 1 + Utf8Width(title);
  for (int page = 0; page < ViewerPageCount; ++page) {
    std::string tab = PageTab(page, !choice.empty());
    PutText(column, 1, page == CurrentPage ? BarMarkColour : BarColour, tab);
    column += Utf8Width(tab);
  }
  std::string name = PlayerChosen() ? ShownName(ViewerPlayer.name) : "";
  std::string player = " PLAYER: " + name;
  if (column + Utf8Width(player) > 81) player = " " + name;
  PutText(column, 1, BarMarkColour, PadRight(player, 81 - column));
}

// The keys of the page in the footer; the day the boards are of at its end.
void DrawFooter() {
  std::string keys = " Tab \xe2\x86\x90\xe2\x86\x92 1-5 page  ";  // Tab ←→
  if (CurrentPage == MinutePage) keys += ReplaySecond >= 0 ? "\xe2\x86\x91\xe2\x86\x93 game  Space stop  " : "\xe2\x86\x91\xe2\x86\x93 game  Space replay  ";
  if (CurrentPage == WordsPage) keys += "\xe2\x86\x91\xe2\x86\x93 PgUp PgDn Home End scroll  ";
  if (CurrentPage == ClubPage) keys += ClubRacesShown ? "\xe2\x86\x91\xe2\x86\x93 race  r boards  " : "\xe2\x86\x91\xe2\x86\x93 player  Enter open  r races  ";
  keys += "? keys  q quit";
  PutText(1, 24, BarColour, PadRight(keys, 68));
  PutText(69, 24, BarTitleColour, " " + DateText(ViewerBoards.today) + " ");
}

const char* const KeyList[] = {
    "Tab, \xe2\x86\x92        next page",
    "Shift-Tab, \xe2\x86\x90  page before",
    "1 to 5        Progress, Keys, Minute, Words, Club",
    "\xe2\x86\x91 \xe2\x86\x93           Minute: the game before, after",
    "PgUp PgDn     Minute: ten games back, on",
    "Home End      Minute: the first, the last game",
    "Space, Enter  Minute: replay it against the best",
    "\xe2\x86\x91 \xe2\x86\x93 PgUp PgDn Words: a line, a screen up, down",
    "Home End      Words: the top, the end of the list",
    "\xe2\x86\x91 \xe2\x86\x93 Enter     Club: choose a player, open the pages",
    "PgUp PgDn     Club: ten lines; Home End: the ends",
    "r             Club: the races, the boards again",
    "?             this list (any key closes it)",
    "q, Escape     end",
};

// A frame of the box characters with the list inside.
void DrawKeyList() {
  const int left = 12, top = 6, width = 57;
  int rows = int(sizeof KeyList / sizeof KeyList[0]);
  std::string rule;
  for (int i = 0; i < width - 2; ++i) rule += "\xe2\x94\x80";  // ─
  PutText(left, top, PlainColour, "\xe2\x94\x8c" + rule + "\xe2\x94\x90");
  PutText(left + 2, top, HeadColour, " Keys ");
  for (int i = 0; i < rows; ++i) {
    PutText(left, top + 1 + i, PlainColour, "\xe2\x94\x82 " + PadRight(KeyList[i], width - 4) + " \xe2\x94\x82");
  }
  PutText(left, top + 1 + rows, PlainColour, "\xe2\x94\x94" + rule + "\xe2\x94\x98");
}

}  // namespace

void DrawViewerScreen() {
  ClearScreen();
  DrawHeader();
  switch (CurrentPage) {
    case ProgressPage: DrawProgressPage(); break;
    case KeysPage: DrawKeysPage(); break;
    case MinutePage: DrawMinutePage(); break;
    case WordsPage: DrawWordsPage(); break;
    default: DrawClubPage(); break;
  }
  DrawFooter();
  if (KeyListShown) DrawKeyList();
}
