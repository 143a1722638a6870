// The presenter on the real terminal: video memory mirrored into it one frame
// at a time.  ncursesw sets the terminal up (modes, the alternate screen,
// erasing) and holds its description; the keyboard bridge reads the keys.
// The frames themselves are composed from the terminfo capabilities
// (platform/terminal/FrameComposer.h) and go out in one write() each, only the cells
// that changed.

#include "platform/Presenter.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <errno.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Video.h"
#include "platform/real/Terminal.h"
#include "platform/terminal/FrameComposer.h"

// The smallest terminal that holds the screen: row 25 never holds anything.
static constexpr int NeededRows = VideoRows - 1;
static constexpr int NeededColumns = VideoColumns;

// The PC's colour numbers as ANSI colours: brown is yellow, light grey white.
static const int AnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

static const char TooSmallNotice[] = "KEYDASH needs a terminal of 80x24 or more; please enlarge this one.";

static SCREEN* Screen = nullptr;
static bool Open = false;
static bool TooSmall = false;                   // the notice is shown instead of the cells
static bool CapabilitiesLoaded = false;
static TerminalCapabilities Capabilities;       // expanded from terminfo at the first open
static FrameComposer Composer;                  // what the terminal shows
static std::string Frame;                       // the bytes of one frame, kept for its capacity

// ncursesw reads keys as ASCII only under a locale that is not UTF-8.
static void ChooseUtf8Locale() {
  setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || (strcmp(codeset, "UTF-8") != 0 && strcmp(codeset, "utf8") != 0))
    setlocale(LC_CTYPE, "C.UTF-8");
}

// A string capability of the terminal, or null when it has none.
static const char* Capability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1) || *value == '\0') return nullptr;
  return value;
}

// Stores a capability without its padding ("$<5>"): the delays are for
// hardware terminals that nothing here drives.
static void Store(TerminalString& string, const char* text) {
  char stripped[TerminalStringCapacity + 1];
  size_t length = 0;
  if (text == nullptr) {
    SetTerminalString(string, nullptr);
    return;
  }
  for (const char* at = text; *at != '\0';) {
    if (at[0] == '$' && at[1] == '<') {
      const char* end = strchr(at, '>');
      if (end != nullptr) {
        at = end + 1;
        continue;
      }
    }
    if (length == TerminalStringCapacity) {  // too long to be worth sending
      SetTerminalString(string, nullptr);
      return;
    }
    stripped[length++] = *at++;
  }
  stripped[length] = '\0';
  SetTerminalString(string, stripped);
}

// Appends a number in decimal; false when it does not fit.
static bool AppendNumber(char* out, size_t size, size_t& length, int number) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  if (length + count >= size) return false;
  while (count > 0) out[length++] = digits[--count];
  return true;
}

// Fills in the parameters of a capability that uses nothing but %i, %p1%d,
// %p2%d and %% (cursor moves on every common terminal), as tiparm would but
// without its cost: the 2000 cursor addresses of the screen are expanded at
// start-up.  False for any other capability (tiparm does those).
static bool ExpandSimple(const char* capability, int first, int second, char* out, size_t size) {
  size_t length = 0;
  for (const char* at = capability; *at != '\0'; ++at) {
    if (*at != '%') {
      if (length + 1 >= size) return false;
      out[length++] = *at;
      continue;
    }
    ++at;
    if (*at == '%') {
      if (length + 1 >= size) return false;
      out[length++] = '%';
    } else if (*at == 'i') {
      ++first;
      ++second;
    } else if (at[0] == 'p' && (at[1] == '1' || at[1] == '2') && at[2] == '%' && at[3] == 'd') {
      if (!AppendNumber(out, size, length, at[1] == '1' ? first : second)) return false;
      at += 3;
    } else {
      return false;
    }
  }
  out[length] = '\0';
  return true;
}

// A capability with its parameters filled in.
static void StoreWith(TerminalString& string, const char* capability, int first, int second = 0) {
  if (capability == nullptr) {
    Store(string, nullptr);
    return;
  }
  char expanded[TerminalStringCapacity * 2];
  if (ExpandSimple(capability, first, second, expanded, sizeof expanded)) Store(string, expanded);
  else Store(string, tiparm(capability, first, second));
}

// Colours when the terminal has the 8 colours and the 64 pairs, through
// setaf/setab (ANSI order) or setf/setb (the PC's own order).
static void LoadColours(TerminalCapabilities& caps) {
  const char* setaf = Capability("setaf");
  const char* setab = Capability("setab");
  const char* setf = Capability("setf");
  const char* setb = Capability("setb");
  bool ansi = setaf != nullptr && setab != nullptr;
  caps.colour = tigetnum(const_cast<char*>("colors")) >= 8 && tigetnum(const_cast<char*>("pairs")) >= 64 &&
                (ansi || (setf != nullptr && setb != nullptr));
  for (int colour = 0; colour < 8; ++colour) {
    int number = ansi ? AnsiColour[colour] : colour;
    StoreWith(caps.foreground[colour], caps.colour ? (ansi ? setaf : setf) : nullptr, number);
    StoreWith(caps.background[colour], caps.colour ? (ansi ? setab : setb) : nullptr, number);
    if (caps.foreground[colour].length == 0 || caps.background[colour].length == 0) caps.colour = false;
  }
}

// The cursor moves, each expanded for every distance and target on the
// screen.  A line feed does not serve as a move down (it may scroll, and the
// terminal may add a carriage return).
static void LoadMoves(TerminalCapabilities& caps) {
  Store(caps.carriageReturn, Capability("cr"));
  Store(caps.left1, Capability("cub1"));
  Store(caps.right1, Capability("cuf1"));
  Store(caps.up1, Capability("cuu1"));
  const char* down1 = Capability("cud1");
  Store(caps.down1, down1 != nullptr && strchr(down1, '\n') == nullptr ? down1 : nullptr);
  const char* cup = Capability("cup");
  const char* hpa = Capability("hpa");
  const char* vpa = Capability("vpa");
  const char* cub = Capability("cub");
  const char* cuf = Capability("cuf");
  const char* cuu = Capability("cuu");
  const char* cud = Capability("cud");
  for (int row = 0; row < VideoRows; ++row) {
    StoreWith(caps.row[row], vpa, row);
    StoreWith(caps.up[row], row == 0 ? nullptr : cuu, row);
    StoreWith(caps.down[row], row == 0 ? nullptr : cud, row);
    for (int column = 0; column < VideoColumns; ++column)
      StoreWith(caps.address[row][column], cup, row, column);
  }
  for (int column = 0; column < VideoColumns; ++column) {
    StoreWith(caps.column[column], hpa, column);
    StoreWith(caps.left[column], column == 0 ? nullptr : cub, column);
    StoreWith(caps.right[column], column == 0 ? nullptr : cuf, column);
  }
}

// Everything the composer sends, from the terminal's description.  A
// terminal without cursor addressing cannot show the screen.
static void LoadCapabilities() {
  TerminalCapabilities& caps = Capabilities;
  Store(caps.reset, Capability("sgr0"));
  Store(caps.bold, Capability("bold"));
  Store(caps.blink, Capability("blink"));
  Store(caps.reverse, Capability("rev"));
  Store(caps.hideCursor, Capability("civis"));
  Store(caps.showCursor, Capability("cnorm"));
  Store(caps.marginsOff, Capability("rmam"));
  Store(caps.marginsOn, Capability("smam"));
  caps.autoMargins = tigetflag(const_cast<char*>("am")) > 0;
  caps.eatsNewline = tigetflag(const_cast<char*>("xenl")) > 0;
  caps.movesInAttributes = tigetflag(const_cast<char*>("msgr")) > 0;
  LoadColours(caps);
  if (caps.reset.length == 0) {
    // Attributes that cannot be switched off again would spread over the
    // screen: plain text only.
    caps.colour = false;
    caps.bold.length = caps.blink.length = caps.reverse.length = 0;
  }
  LoadMoves(caps);
  if (caps.address[0][0].length == 0) {
    endwin();
    const char* term = getenv("TERM");
    fprintf(stderr, "keydash: cannot use the terminal (TERM=%s)\n", term ? term : "");
    exit(1);
  }
  CapabilitiesLoaded = true;
}

// Writes all of `bytes` to the terminal, through interruptions and a full
// output queue.  When the terminal fails (it hung up) the frame is dropped,
// as ncurses drops its output then; everything is sent again at the next
// frame, and the keyboard notices the hang-up.
static void WriteTerminal(const std::string& bytes) {
  int descriptor = fileno(stdout);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = write(descriptor, bytes.data() + done, bytes.size() - done);
    if (written > 0) {
      done += static_cast<size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      struct pollfd ready {descriptor, POLLOUT, 0};
      if (poll(&ready, 1, 100) >= 0 || errno == EINTR) continue;
    }
    ComposerForget(Composer);
    return;
  }
}

// Sends what the composer put in the frame, if anything.
static void SendFrame() {
  if (!Frame.empty()) WriteTerminal(Frame);
  Frame.clear();
}

// ncurses erases the terminal (and enters its screen again after a close):
// its own idea of the screen stays blank, so its later refreshes from the
// keyboard send nothing over the frames.
static void EraseThroughCurses() {
  clearok(curscr, TRUE);
  werase(stdscr);
  wnoutrefresh(stdscr);
  doupdate();
}

// Takes the terminal's size as it is now: the notice when it is too small,
// otherwise a full repaint at the next frame.  The terminal's attributes are
// reset first so that the erase paints the terminal's own background.
static void TakeSize() {
  Capabilities.height = LINES;
  Capabilities.width = COLS;
  TooSmall = LINES < NeededRows || COLS < NeededColumns;
  Frame.assign(Capabilities.reset.text, Capabilities.reset.length);
  SendFrame();
  EraseThroughCurses();
  ComposerForget(Composer);
  if (TooSmall) {
    ComposeNotice(Composer, Capabilities, TooSmallNotice, Frame);
    SendFrame();
  }
}

// ncurses takes the new size for its own windows (LINES, COLS) before the
// whole screen is sent again.
void PresenterHandleResize() {
  if (!Open) return;
  winsize size{};
  if (ioctl(fileno(stdout), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resizeterm(size.ws_row, size.ws_col);
  TakeSize();
}

// The shell gave the terminal its own modes while the game was stopped (and
// may have written over the screen): the game's modes again, the screen
// erased and every cell sent at the next frame.
void PresenterResume() {
  if (!Open) return;
  reset_prog_mode();
  TakeSize();
}

// Frames go out as written, as in cat's raw mode: with output processing
// on, the kernel takes its slower path over every byte of a frame for no
// change at all (nonl has turned off the one translation).  Saved as the
// program's mode, so a later open and a continue after a stop restore it.
static void RawOutput() {
  termios modes{};
  int descriptor = fileno(stdout);
  if (tcgetattr(descriptor, &modes) != 0 || (modes.c_oflag & OPOST) == 0) return;
  modes.c_oflag &= ~OPOST;
  if (tcsetattr(descriptor, TCSADRAIN, &modes) == 0) def_prog_mode();
}

// The screen is created once; a later open resumes it.
void PresenterOpen() {
  if (Open) return;
  if (Screen == nullptr) {
    ChooseUtf8Locale();
    EmergencyHandBackSaveModes(fileno(stdout));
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
  curs_set(0);
  leaveok(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  RawOutput();
  if (!CapabilitiesLoaded) LoadCapabilities();
  KeyboardBridgeOpen();
  ResizeWatch();
  Open = true;
  EmergencyHandBackArm();
  TakeSize();
}

// Open between PresenterOpen and PresenterClose.
bool PresenterIsOpen() { return Open; }

// The next frame sends every cell.
void PresenterInvalidate() { Composer.shownValid = false; }

// One write per frame, none when nothing changed (or while the too-small
// notice is shown).  The cursor shows where video memory has it unless bit
// 5 of its start line hides it.
void PresenterShowFrame() {
  if (!Open || TooSmall) return;
  bool visible = (VideoCursorStart & CursorHiddenBit) == 0;
  ComposeFrame(Composer, Capabilities, VideoMemory, visible, VideoCursorRow, VideoCursorColumn, Frame,
               VideoRowsWritten);
  VideoRowsWritten = 0;
  SendFrame();
}

// Whether the terminal has an alternate screen that endwin leaves.
static bool HasAlternateScreen() { return Capability("smcup") != nullptr; }

// Plain attributes and the cursor shown, then endwin gives back the modes
// and the normal screen.
void PresenterClose() {
  if (!Open) return;
  Open = false;
  KeyboardBridgeClose();
  EmergencyHandBackDisarm();
  ComposeHandOver(Composer, Capabilities, Frame);
  SendFrame();
  // Without an alternate screen the game screen would stay behind in the
  // shell.
  if (!HasAlternateScreen()) EraseThroughCurses();
  curs_set(1);
  endwin();
  fflush(stdout);
}
