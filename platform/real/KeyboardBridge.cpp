// The keyboard bridge on ncursesw: keys read with wget_wch in raw mode and
// decoded into the type-ahead queue as the PC keyboard delivers them.

#include "platform/Keyboard.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <string_view>

#include "platform/Cp437.h"
#include "platform/Presenter.h"
#include "platform/real/Terminal.h"

// PC scan codes of the keys without a character code.
enum ScanCode : uint8_t {
  ScanShiftTab = 15,
  ScanF1 = 59,
  ScanHome = 71,
  ScanUp = 72,
  ScanPageUp = 73,
  ScanLeft = 75,
  ScanCentre = 76,
  ScanRight = 77,
  ScanEnd = 79,
  ScanDown = 80,
  ScanPageDown = 81,
  ScanInsert = 82,
  ScanDelete = 83,
  ScanShiftF1 = 84,
  ScanF11 = 133,
  ScanF12 = 134,
};

// A key without a character code: 0, then its scan code.
static void QueueScanCode(uint8_t scanCode) {
  KeyboardQueue(0);
  KeyboardQueue(scanCode);
}

// Function key n (1..12) or, shifted, Shift-F1..F10; others have no code.
static void QueueFunctionKey(int number, bool shifted) {
  if (shifted) {
    if (number >= 1 && number <= 10) QueueScanCode(static_cast<uint8_t>(ScanShiftF1 + number - 1));
  } else if (number >= 1 && number <= 10) {
    QueueScanCode(static_cast<uint8_t>(ScanF1 + number - 1));
  } else if (number == 11) {
    QueueScanCode(ScanF11);
  } else if (number == 12) {
    QueueScanCode(ScanF12);
  }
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

// The key of a control sequence "CSI parameters final" (xterm, vt220 and
// the Linux console forms).  Only the modifier Shift is kept, for F1..F10.
static void DecodeControlSequence(int first, int second, int final) {
  bool shifted = second == 2;
  switch (final) {
    case 'A': return QueueScanCode(ScanUp);
    case 'B': return QueueScanCode(ScanDown);
    case 'C': return QueueScanCode(ScanRight);
    case 'D': return QueueScanCode(ScanLeft);
    case 'E': case 'G': return QueueScanCode(ScanCentre);
    case 'F': return QueueScanCode(ScanEnd);
    case 'H': return QueueScanCode(ScanHome);
    case 'Z': return QueueScanCode(ScanShiftTab);
    case 'P': case 'Q': case 'R': case 'S': return QueueFunctionKey(final - 'P' + 1, shifted);
    case '~': break;
    default: return;
  }
  switch (first) {
    case 1: case 7: return QueueScanCode(ScanHome);
    case 2: return QueueScanCode(ScanInsert);
    case 3: return QueueScanCode(ScanDelete);
    case 4: case 8: return QueueScanCode(ScanEnd);
    case 5: return QueueScanCode(ScanPageUp);
    case 6: return QueueScanCode(ScanPageDown);
    case 11: case 12: case 13: case 14: case 15: return QueueFunctionKey(first - 10, shifted);
    case 17: case 18: case 19: case 20: case 21: return QueueFunctionKey(first - 11, shifted);
    case 23: case 24: return QueueFunctionKey(first - 12, shifted);
    // rxvt and the Linux console: Shift-F3..F10 (Shift-F1 and F2 are 23, 24).
    case 25: case 26: return QueueFunctionKey(first - 22, true);
    case 28: case 29: return QueueFunctionKey(first - 23, true);
    case 31: case 32: case 33: case 34: return QueueFunctionKey(first - 24, true);
    default: return;
  }
}

// Reads the rest of "ESC [" up to its final byte and decodes it.  A sequence
// cut short is swallowed.
static void ReadControlSequence() {
  int parameters[2] = {0, 0};
  int index = 0;
  for (int length = 0; length < 16; ++length) {
    int character = NextWaitingCharacter();
    if (character < 0) return;
    if (character == '[' && length == 0) {
      // The Linux console's F1..F5: ESC [ [ A..E.
      int letter = NextWaitingCharacter();
      if (letter >= 'A' && letter <= 'E') QueueFunctionKey(letter - 'A' + 1, false);
      return;
    }
    if (character >= '0' && character <= '9') {
      parameters[index] = parameters[index] * 10 + (character - '0');
      if (parameters[index] > 999) parameters[index] = 999;
    } else if (character == ';') {
      if (index < 1) ++index;
    } else if (character >= 0x40 && character <= 0x7E) {
      return DecodeControlSequence(parameters[0], parameters[1], character);
    } else if (character < 0x20 || character > 0x3F) {
      return;  // not a control sequence after all
    }
  }
}

// Reads the rest of "ESC O" (SS3: keypad and F1..F4 in application mode).
static void ReadSingleShift() {
  int shift = 0;
  int character = NextWaitingCharacter();
  while (character >= '0' && character <= '9') {  // "ESC O 2 P": Shift-F1
    shift = character - '0';
    character = NextWaitingCharacter();
  }
  if (character < 0) return;
  if (character == 'M') return KeyboardQueue(13);
  if (character >= 'p' && character <= 'y') return KeyboardQueue(static_cast<uint8_t>('0' + character - 'p'));
  switch (character) {
    case 'j': return KeyboardQueue('*');
    case 'k': return KeyboardQueue('+');
    case 'm': return KeyboardQueue('-');
    case 'n': return KeyboardQueue('.');
    case 'o': return KeyboardQueue('/');
    default: return DecodeControlSequence(1, shift, character);
  }
}

// An Escape: alone, it is the key; with "[" or "O" waiting right behind it,
// a key that the terminal description did not know.
static void DecodeEscape() {
  for (;;) {
    int next = NextWaitingCharacter();
    if (next == '[') return ReadControlSequence();
    if (next == 'O') return ReadSingleShift();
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
