#pragma once
// The escape sequences that terminals send for keys, also those a terminal
// description does not know (a wrong TERM): the body after the Escape, "["
// or "O" and what follows, read until it is complete and turned into the
// codes the PC keyboard gives for the key.  xterm, vt220, rxvt and Linux
// console forms.  Pure functions; the key decoder (platform/terminal/KeyDecoder.h)
// finds the bodies in the terminal's input.

#include <cstdint>
#include <string_view>

// PC scan codes of the keys without a character code.
constexpr uint8_t ScanShiftTab = 15;
constexpr uint8_t ScanF1 = 59;        // F1..F10: 59..68
constexpr uint8_t ScanHome = 71;
constexpr uint8_t ScanUp = 72;
constexpr uint8_t ScanPageUp = 73;
constexpr uint8_t ScanLeft = 75;
constexpr uint8_t ScanCentre = 76;    // keypad 5
constexpr uint8_t ScanRight = 77;
constexpr uint8_t ScanEnd = 79;
constexpr uint8_t ScanDown = 80;
constexpr uint8_t ScanPageDown = 81;
constexpr uint8_t ScanInsert = 82;
constexpr uint8_t ScanDelete = 83;
constexpr uint8_t ScanShiftF1 = 84;   // Shift-F1..F10: 84..93
constexpr uint8_t ScanF11 = 133;
constexpr uint8_t ScanF12 = 134;

// The scan code of function key `number` (1..12), or with Shift of
// Shift-F1..F10; 0 for a key the PC keyboard does not have.
uint8_t FunctionKeyScanCode(int number, bool shifted);

// Where the reading of a sequence body stands.
enum class KeySequenceState {
  Incomplete,  // read on: more of it is to come
  Complete,    // the last character ended it
  Invalid,     // not a key sequence: drop what was read
};
// The state of `body`, which starts with "[" (CSI) or "O" (SS3), of any
// length.
KeySequenceState KeySequenceStateOf(std::string_view body);

// The codes of a key: none, one character, or 0 and a scan code.
struct KeyCodes {
  int count = 0;
  uint8_t codes[2] = {0, 0};
};
// The key that gives the character code `code`.
KeyCodes CharacterKey(uint8_t code);
// The key without a character code that gives 0, then `scanCode`; none for
// scan code 0.
KeyCodes ScanKey(uint8_t scanCode);
// The codes of a complete body; none for a sequence of no key the PC has
// (a mouse report, a focus event, a pasted text's brackets, anything with
// more than two parameters).  Modifiers are dropped, except Shift on F1..F10.
KeyCodes KeySequenceCodes(std::string_view body);
