// The keyboard bridge on the real terminal: what the terminal has sent is
// read at once, in one read(), and decoded here (platform/terminal/KeyDecoder.h) with
// the key strings of its terminfo description into the type-ahead queue, as
// the PC keyboard delivers keys.  ncursesw sets the terminal up and holds
// the description; its own key reading is not used.

#include "platform/Keyboard.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <errno.h>
#include <term.h>
#include <unistd.h>

#include <cstdio>

#include "platform/real/MonotonicClock.h"
#include "platform/real/Terminal.h"
#include "platform/terminal/KeyDecoder.h"

// How long the rest of a key may take to follow its start (a lone Escape is
// the Escape key after this long).
static constexpr int64_t EscapeDelayMicros = 25000;
// Bytes read in one pass at most (a paste fills the queue at once); the
// rest of the input keeps room for a key whose rest has not come yet.
static constexpr size_t ReadSize = 128;
static_assert(KeyInputCapacity >= ReadSize + LongestKeptSequence + KeyStringCapacity);

static KeyStringTable KeyStrings;
static KeyInput Input;              // the start of a key whose rest is to come
static int64_t EscapeDeadline = 0;  // when that is decoded as it stands
static bool TerminalOpen = false;   // between KeyboardBridgeOpen and KeyboardBridgeClose

// A string capability of the terminal, or null when it has none.
static const char* KeyCapability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
  return value;
}

static void AddKey(const char* name, KeyCodes key) { AddKeyString(KeyStrings, KeyCapability(name), key); }

// Shifted and modified cursor and editing keys ("kUP5" is Ctrl-Up) give the
// plain keys' scan codes, and F13 to F22 those of the shifted F1 to F10, as
// the PC gives them.
static void LoadKeyStrings() {
  KeyStrings.count = 0;
  char name[8];
  for (int number = 1; number <= 63; ++number) {
    snprintf(name, sizeof name, "kf%d", number);
    bool shifted = number > 12;
    int base = shifted ? number - 12 : number;
    AddKey(name, ScanKey(number <= 22 ? FunctionKeyScanCode(base, shifted) : 0));
  }
  static const struct {
    const char* name;
    uint8_t scanCode;
  } Keys[] = {{"khome", ScanHome}, {"ka1", ScanHome},     {"kcuu1", ScanUp},      {"kri", ScanUp},
              {"kpp", ScanPageUp}, {"ka3", ScanPageUp},   {"kcub1", ScanLeft},    {"kb2", ScanCentre},
              {"kcuf1", ScanRight}, {"kend", ScanEnd},    {"kc1", ScanEnd},       {"kcud1", ScanDown},
              {"kind", ScanDown},  {"knp", ScanPageDown}, {"kc3", ScanPageDown},  {"kich1", ScanInsert},
              {"kdch1", ScanDelete}, {"kcbt", ScanShiftTab}};
  for (const auto& key : Keys) AddKey(key.name, ScanKey(key.scanCode));
  AddKey("kent", CharacterKey(13));
  static const struct {
    const char* name;
    uint8_t scanCode;
  } Modified[] = {{"kUP", ScanUp},    {"kDN", ScanDown},     {"kLFT", ScanLeft},  {"kRIT", ScanRight},
                  {"kHOM", ScanHome}, {"kEND", ScanEnd},     {"kPRV", ScanPageUp}, {"kNXT", ScanPageDown},
                  {"kIC", ScanInsert}, {"kDC", ScanDelete}, {"kcbt", ScanShiftTab}};
  for (const auto& key : Modified) {
    AddKey(key.name, ScanKey(key.scanCode));
    for (int modifier = 2; modifier <= 8; ++modifier) {
      snprintf(name, sizeof name, "%s%d", key.name, modifier);
      AddKey(name, ScanKey(key.scanCode));
    }
  }
}

void KeyboardBridgeOpen() { TerminalOpen = true; }

void KeyboardBridgeClose() { TerminalOpen = false; }

// The terminal's description does not change while the program runs, so
// its key strings are taken once, when the first bytes come: not before the
// first screen is shown.
static void LoadKeyStringsOnce() {
  static bool loaded = false;
  if (!loaded) LoadKeyStrings();
  loaded = true;
}

// End of file is what a hung-up terminal reads, EIO what one reads that has
// been taken from the program: the terminal has gone, as at a hang-up.
bool KeyboardBridgeRead() {
  LoadKeyStringsOnce();
  size_t room = KeyInputCapacity - Input.length;
  ssize_t count = read(STDIN_FILENO, Input.bytes + Input.length, room < ReadSize ? room : ReadSize);
  if (count == 0 || (count < 0 && errno == EIO)) ProcessNoteHangUp();
  if (count <= 0) return false;
  Input.length += static_cast<size_t>(count);
  QueueKeys(Input, KeyStrings, false);
  if (KeyInputWaits(Input)) EscapeDeadline = MonotonicMicros() + EscapeDelayMicros;
  return true;
}

int KeyboardBridgeMillisToEscape() {
  if (!KeyInputWaits(Input)) return -1;
  int64_t left = EscapeDeadline - MonotonicMicros();
  return left <= 0 ? 0 : static_cast<int>((left + 999) / 1000);
}

void KeyboardBridgeEndEscapeDelay() {
  if (KeyInputWaits(Input) && MonotonicMicros() >= EscapeDeadline) QueueKeys(Input, KeyStrings, true);
}

// Also what the terminal and this bridge hold; the terminal's own input is
// the shell's once the screen is closed.
void KeyboardFlushBridge() {
  Input.length = 0;
  Input.open = OpenReport::None;
  if (TerminalOpen) flushinp();
}
