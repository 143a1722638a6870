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
static TerminalString ClearScreen;              // clear, without its padding; empty: ncurses erases
static FrameComposer Composer;                  // what the terminal shows
static std::string Frame;                       // the bytes of one frame, kept for its capacity

// ncursesw reads keys as ASCII only under a character type that is not
// UTF-8.  Of the environment's locale only the character type and the
// language of the system's messages (strerror's reasons) are taken: nothing
// here formats numbers or dates or sorts by the locale, and every other
// category would be files to load at each start.
static void ChooseUtf8Locale() {
  setlocale(LC_CTYPE, "");
  setlocale(LC_MESSAGES, "");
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

// The moves are expanded at start-up, so the forms of every common terminal
// (%i, %p1%d, %p2%d, %%) are filled in here without tiparm's cost; false for
// any other, which tiparm does.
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

// Every move is expanded for each distance and target, and a line feed never
// serves as a move down, since it may scroll or bring a carriage return.  The
// cursor address is kept as its form where it has one, which spares the
// expansion of all 2000 cells at start and their 66 KB.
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
  bool formed = SetTerminalAddressForm(caps.addressForm, cup);
  for (int row = 0; row < VideoRows; ++row) {
    StoreWith(caps.row[row], vpa, row);
    StoreWith(caps.up[row], row == 0 ? nullptr : cuu, row);
    StoreWith(caps.down[row], row == 0 ? nullptr : cud, row);
    for (int column = 0; column < VideoColumns && !formed; ++column)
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
  Store(ClearScreen, Capability("clear"));
  if (!CanAddressCursor(caps)) {
    endwin();
    const char* term = getenv("TERM");
    fprintf(stderr, "keydash: cannot use the terminal (TERM=%s)\n", term ? term : "");
    exit(1);
  }
  CapabilitiesLoaded = true;
}

// A terminal that fails (it hung up) loses the frame, as ncurses drops its
// output then, since everything is sent again at the next frame.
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

// A terminal without the clear capability is erased by ncurses, which knows
// the other ways; its own idea of the screen then stays blank, so that its
// later refreshes send nothing over the frames.
static void EraseThroughCurses() {
  clearok(curscr, TRUE);
  werase(stdscr);
  wnoutrefresh(stdscr);
  doupdate();
}

// The erase goes out with the next frame, in its write: the attributes reset
// first, so that it paints the terminal's own background.  ncurses itself
// never refreshes the screen, so its idea of it does not matter.
static void Erase() {
  Frame.append(Capabilities.reset.text, Capabilities.reset.length);
  if (ClearScreen.length != 0) {
    Frame.append(ClearScreen.text, ClearScreen.length);
    return;
  }
  SendFrame();
  EraseThroughCurses();
}

// The screen is erased and every cell repainted at the next frame, or the
// notice shown at once.
static void TakeSize() {
  Capabilities.height = LINES;
  Capabilities.width = COLS;
  TooSmall = LINES < NeededRows || COLS < NeededColumns;
  Frame.clear();
  Erase();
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

// The shell may have set its own modes and written over the screen while
// the game was stopped.
void PresenterResume() {
  if (!Open) return;
  reset_prog_mode();
  TakeSize();
}

// With output processing on, the kernel takes its slower path over every
// byte of a frame for no change at all (nonl has turned off the one
// translation).
static void RawOutput() {
  termios modes{};
  int descriptor = fileno(stdout);
  if (tcgetattr(descriptor, &modes) != 0 || (modes.c_oflag & OPOST) == 0) return;
  modes.c_oflag &= ~OPOST;
  if (tcsetattr(descriptor, TCSADRAIN, &modes) == 0) def_prog_mode();  // kept by a reopen and a continue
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
  keypad(stdscr, TRUE);  // the first frame hides the cursor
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

// One write per frame and none when nothing changed, since a write to a
// terminal costs about the same whatever its size.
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
  // Without an alternate screen the game screen would stay behind in the
  // shell.
  if (!HasAlternateScreen()) Erase();
  ComposeHandOver(Composer, Capabilities, Frame);
  SendFrame();
  curs_set(1);
  endwin();
  fflush(stdout);
}

// The terminal's description read on its own and let go again, so that the
// screen is set up only when it opens; an open screen has shown it can.
bool PresenterCanOpen() {
  if (Screen != nullptr) return true;
  int found = 0;
  if (setupterm(nullptr, fileno(stdout), &found) != OK) return false;
  bool addresses = Capability("cup") != nullptr;
  del_curterm(cur_term);
  return addresses;
}
