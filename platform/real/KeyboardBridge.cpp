// The keyboard bridge on ncursesw: keys read with wget_wch in raw mode and
// decoded into the type-ahead queue as the PC keyboard delivers them.

#include "platform/Keyboard.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <string_view>

#include "platform/Cp437.h"
#include "platform/KeySequence.h"
#include "platform/Presenter.h"
#include "platform/real/Terminal.h"

// A key without a character code: 0, then its scan code.
static void QueueScanCode(uint8_t scanCode) {
  KeyboardQueue(0);
  KeyboardQueue(scanCode);
}

// Function key n (1..12) or, shifted, Shift-F1..F10; others have no code.
static void QueueFunctionKey(int number, bool shifted) {
  uint8_t scanCode = FunctionKeyScanCode(number, shifted);
  if (scanCode != 0) QueueScanCode(scanCode);
}

// A key that the terminal description adds under its own name: the
// modified cursor keys of xterm ("kUP5" is Ctrl-Up) count as the plain keys,
// and the Linux console's second back-tab ("kcbt2") as Shift-Tab.
static void DecodeExtendedKey(int key) {
  const char* name = keyname(key);
  if (name == nullptr) return;
  std::string_view cap(name);
  while (!cap.empty() && cap.back() >= '0' && cap.back() <= '9') cap.remove_suffix(1);
  static const struct {
    std::string_view cap;
    uint8_t scanCode;
  } Names[] = {{"kcbt", ScanShiftTab}, {"kUP", ScanUp},    {"kDN", ScanDown},    {"kLFT", ScanLeft},
               {"kRIT", ScanRight},    {"kHOM", ScanHome}, {"kEND", ScanEnd},    {"kPRV", ScanPageUp},
               {"kNXT", ScanPageDown}, {"kIC", ScanInsert}, {"kDC", ScanDelete}};
  for (const auto& entry : Names)
    if (entry.cap == cap) return QueueScanCode(entry.scanCode);
}

// A key that the terminal description named (KEY_*).
static void DecodeCursesKey(int key) {
  if (key > KEY_MAX) return DecodeExtendedKey(key);
  if (key >= KEY_F(1) && key <= KEY_F(12)) return QueueFunctionKey(key - KEY_F(0), false);
  // Terminals send the shifted function keys as F13..F22.
  if (key >= KEY_F(13) && key <= KEY_F(22)) return QueueFunctionKey(key - KEY_F(12), true);
  switch (key) {
    case KEY_ENTER: return KeyboardQueue(13);
    case KEY_BACKSPACE: return KeyboardQueue(8);
    case KEY_BTAB: return QueueScanCode(ScanShiftTab);
    case KEY_HOME: case KEY_A1: return QueueScanCode(ScanHome);
    case KEY_UP: return QueueScanCode(ScanUp);
    case KEY_PPAGE: case KEY_A3: return QueueScanCode(ScanPageUp);
    case KEY_LEFT: return QueueScanCode(ScanLeft);
    case KEY_B2: return QueueScanCode(ScanCentre);
    case KEY_RIGHT: return QueueScanCode(ScanRight);
    case KEY_END: case KEY_C1: return QueueScanCode(ScanEnd);
    case KEY_DOWN: return QueueScanCode(ScanDown);
    case KEY_NPAGE: case KEY_C3: return QueueScanCode(ScanPageDown);
    case KEY_IC: return QueueScanCode(ScanInsert);
    case KEY_DC: return QueueScanCode(ScanDelete);
    // Shifted cursor keys give the plain keys' scan codes, as on the PC.
    case KEY_SHOME: return QueueScanCode(ScanHome);
    case KEY_SR: return QueueScanCode(ScanUp);
    case KEY_SPREVIOUS: return QueueScanCode(ScanPageUp);
    case KEY_SLEFT: return QueueScanCode(ScanLeft);
    case KEY_SRIGHT: return QueueScanCode(ScanRight);
    case KEY_SEND: return QueueScanCode(ScanEnd);
    case KEY_SF: return QueueScanCode(ScanDown);
    case KEY_SNEXT: return QueueScanCode(ScanPageDown);
    case KEY_SIC: return QueueScanCode(ScanInsert);
    case KEY_SDC: return QueueScanCode(ScanDelete);
    case KEY_RESIZE: return PresenterHandleResize();
    default: return;  // a key the PC keyboard does not have
  }
}

// A typed character: control codes as they are (Ctrl-C 3, Tab 9, Enter 13),
// Delete as Backspace, the rest by code page 437 or dropped.
static void DecodeCharacter(uint32_t character) {
  if (character == 127 || character == 8) return KeyboardQueue(8);
  if (character == 0) return;  // Ctrl-Space: no code on the PC either
  uint8_t code = Cp437FromUnicode(static_cast<char32_t>(character));
  if (code != 0) KeyboardQueue(code);
}

// The next character that is already waiting, without waiting for one;
// -1 when none is.  A key that the terminal description decoded is put back
// for the next read, so keys keep their order.
static int NextWaitingCharacter() {
  wint_t character = 0;
  wtimeout(stdscr, 0);
  int result = wget_wch(stdscr, &character);
  if (result == OK) return static_cast<int>(character);
  if (result == KEY_CODE_YES) ungetch(static_cast<int>(character));
  return -1;
}

// Reads the rest of a sequence after "ESC [" or "ESC O" while it is
// incomplete and queues its key; a sequence cut short or unknown is
// swallowed.
static void ReadSequence(char introducer) {
  char body[24];
  size_t length = 0;
  body[length++] = introducer;
  KeySequenceState state;
  while ((state = KeySequenceStateOf(std::string_view(body, length))) == KeySequenceState::Incomplete) {
    int character = NextWaitingCharacter();
    if (character < 0 || character > 0x7E || length == sizeof body) return;
    body[length++] = static_cast<char>(character);
  }
  if (state != KeySequenceState::Complete) return;
  KeyCodes key = KeySequenceCodes(std::string_view(body, length));
  for (int i = 0; i < key.count; ++i) KeyboardQueue(key.codes[i]);
}

// An Escape: alone, it is the key; with "[" or "O" waiting right behind it,
// a key that the terminal description did not know.
static void DecodeEscape() {
  for (;;) {
    int next = NextWaitingCharacter();
    if (next == '[' || next == 'O') return ReadSequence(static_cast<char>(next));
    KeyboardQueue(27);
    if (next == 27) continue;  // another Escape, perhaps a sequence's start
    if (next >= 0) DecodeCharacter(static_cast<uint32_t>(next));
    return;
  }
}

// Named keys, the Escape with what follows it, or a typed character.
void KeyboardBridgeDecode(int result, uint32_t character) {
  if (result == KEY_CODE_YES) return DecodeCursesKey(static_cast<int>(character));
  if (result != OK) return;
  if (character == 27) return DecodeEscape();
  DecodeCharacter(character);
}

// Also what ncurses and the terminal hold; nothing to do with no screen.
void KeyboardFlushBridge() {
  if (PresenterIsOpen()) flushinp();
}
