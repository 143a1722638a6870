// The presenter on ncursesw: video memory mirrored into the terminal, one
// frame at a time, sending only the cells that changed since the last frame.

#include "platform/Presenter.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <term.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Cp437.h"
#include "platform/Video.h"
#include "platform/real/Terminal.h"

// The PC's colour numbers in curses order: brown is curses' yellow and
// light grey its white.
static const short CursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                      COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The smallest terminal that holds the screen: row 25 never holds anything.
static constexpr int NeededRows = VideoRows - 1;
static constexpr int NeededColumns = VideoColumns;

static SCREEN* Screen = nullptr;
static bool Open = false;
static bool Colour = false;        // the terminal has the 64 colour pairs
static bool TooSmall = false;      // the notice is shown instead of the cells
static VideoCell Shown[VideoRows][VideoColumns];  // what the terminal shows
static bool ShownValid = false;    // false: the next frame repaints every cell
static int ShownCursorVisible = -1;  // -1 unknown, else 0 or 1
static int ShownCursorRow = -1;
static int ShownCursorColumn = -1;

// ncursesw draws nothing but ASCII under a locale that is not UTF-8.
static void ChooseUtf8Locale() {
  setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || (strcmp(codeset, "UTF-8") != 0 && strcmp(codeset, "utf8") != 0))
    setlocale(LC_CTYPE, "C.UTF-8");
}

// The colour pair of a foreground and background: light grey on black is
// pair 0, the terminal's own, and the other 63 combinations are 1..63.
static short PairOf(int foreground, int background) {
  return static_cast<short>(background * 8 + (foreground ^ 7));
}

// Defines the 63 pairs other than light grey on black.
static void DefinePairs() {
  for (int background = 0; background < 8; ++background)
    for (int foreground = 0; foreground < 8; ++foreground) {
      short pair = PairOf(foreground, background);
      if (pair != 0) init_pair(pair, CursesColour[foreground], CursesColour[background]);
    }
}

// One cell as curses shows it: the glyph of the code, the colour pair and
// blink; on a terminal without colours the monochrome looks (any background
// is reverse video, a foreground equal to the background a blank).
static cchar_t CellLook(VideoCell cell) {
  int foreground = cell.attribute & 0x07;
  int background = (cell.attribute >> 4) & 0x07;
  attr_t attributes = (cell.attribute & 0x80) ? A_BLINK : A_NORMAL;
  short pair = 0;
  wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.character)), 0};
  if (Colour) {
    pair = PairOf(foreground, background);
    if (cell.attribute & 0x08) attributes |= A_BOLD;
  } else {
    if (background != 0) attributes |= A_REVERSE;
    if (foreground == background) glyph[0] = L' ';
  }
  cchar_t look;
  setcchar(&look, glyph, attributes, pair, nullptr);
  return look;
}

// The notice of a terminal too small for the screen, on its first row.
static void ShowTooSmallNotice() {
  static const char Notice[] = "KEYDASH needs a terminal of 80x24 or more; please enlarge this one.";
  werase(stdscr);
  mvwaddnstr(stdscr, 0, 0, Notice, COLS);
  wnoutrefresh(stdscr);
  doupdate();
}

// Takes the terminal's size as it is now: a notice when it is too small,
// otherwise a full repaint at the next frame.
static void TakeSize() {
  TooSmall = LINES < NeededRows || COLS < NeededColumns;
  ShownValid = false;
  ShownCursorVisible = -1;
  werase(stdscr);
  if (TooSmall) {
    curs_set(0);
    ShowTooSmallNotice();
  }
}

// ncurses has taken the new size already; the whole screen is sent again.
void PresenterHandleResize() {
  if (!Open) return;
  clearok(curscr, TRUE);
  TakeSize();
}

// The screen is created once; a later open resumes it.
void PresenterOpen() {
  if (Open) return;
  if (Screen == nullptr) {
    ChooseUtf8Locale();
    Screen = newterm(nullptr, stdout, stdin);
    if (Screen == nullptr) {
      const char* term = getenv("TERM");
      fprintf(stderr, "keydash: cannot use the terminal (TERM=%s)\n", term ? term : "");
      exit(1);
    }
    set_term(Screen);
  } else {
    reset_prog_mode();  // back into the screen after an earlier close
  }
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(25);
  curs_set(0);
  leaveok(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  Colour = has_colors() && start_color() == OK && COLORS >= 8 && COLOR_PAIRS >= 64;
  if (Colour) DefinePairs();
  Open = true;
  clearok(curscr, TRUE);
  TakeSize();
}

// Open between PresenterOpen and PresenterClose.
bool PresenterIsOpen() { return Open; }

// The next frame sends every cell.
void PresenterInvalidate() { ShownValid = false; }

// Sends the cells that differ from what the terminal shows; returns whether
// any did.
static bool DrawChangedCells() {
  bool changed = false;
  int rows = LINES < VideoRows ? LINES : VideoRows;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < VideoColumns; ++column) {
      VideoCell cell = VideoMemory[row][column];
      VideoCell& shown = Shown[row][column];
      if (ShownValid && shown.character == cell.character && shown.attribute == cell.attribute) continue;
      cchar_t look = CellLook(cell);
      mvwadd_wchnstr(stdscr, row, column, &look, 1);
      shown = cell;
      changed = true;
    }
  ShownValid = true;
  return changed;
}

// Shows the cursor where video memory has it, or hides it (bit 5 of the
// start line); returns whether anything changed.
static bool PlaceCursor() {
  int visible = (VideoCursorStart & CursorHiddenBit) ? 0 : 1;
  int row = VideoCursorRow < LINES ? VideoCursorRow : LINES - 1;
  int column = VideoCursorColumn;
  if (visible == ShownCursorVisible && (!visible || (row == ShownCursorRow && column == ShownCursorColumn)))
    return false;
  if (visible != ShownCursorVisible) {
    leaveok(stdscr, visible ? FALSE : TRUE);
    curs_set(visible);
    ShownCursorVisible = visible;
  }
  if (visible) wmove(stdscr, row, column);
  ShownCursorRow = row;
  ShownCursorColumn = column;
  return true;
}

// One update of the terminal per frame, none when nothing changed (or while
// the too-small notice is shown).
void PresenterShowFrame() {
  if (!Open || TooSmall) return;
  bool cells = DrawChangedCells();
  bool cursor = PlaceCursor();
  if (!cells && !cursor) return;
  wnoutrefresh(stdscr);
  doupdate();
}

// Whether the terminal has an alternate screen that endwin leaves.
static bool HasAlternateScreen() {
  char* enter = tigetstr(const_cast<char*>("smcup"));
  return enter != nullptr && enter != reinterpret_cast<char*>(-1) && *enter != '\0';
}

// endwin gives back the modes, the normal screen and the cursor.
void PresenterClose() {
  if (!Open) return;
  Open = false;
  if (!HasAlternateScreen()) {
    // The game screen would stay behind in the shell.
    werase(stdscr);
    wnoutrefresh(stdscr);
    doupdate();
  }
  curs_set(1);
  endwin();
  fflush(stdout);
  ShownValid = false;
  ShownCursorVisible = -1;
}
