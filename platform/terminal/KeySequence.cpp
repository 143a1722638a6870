#include "platform/terminal/KeySequence.h"

// F1..F10 and their shifted forms are in runs; F11 and F12 came later.
uint8_t FunctionKeyScanCode(int number, bool shifted) {
  if (number < 1 || number > 12) return 0;
  if (shifted) return number <= 10 ? static_cast<uint8_t>(ScanShiftF1 + number - 1) : 0;
  if (number <= 10) return static_cast<uint8_t>(ScanF1 + number - 1);
  return number == 11 ? ScanF11 : ScanF12;
}

// The byte that ends a sequence.
static bool IsFinal(char c) { return c >= 0x40 && c <= 0x7E; }

// CSI: parameter bytes 0x30..0x3F, intermediate bytes 0x20..0x2F, one final
// byte; the Linux console's F1..F5 are "[[" and a letter.
static KeySequenceState ControlSequenceState(std::string_view body) {
  if (body.size() >= 2 && body[1] == '[')
    return body.size() < 3 ? KeySequenceState::Incomplete : KeySequenceState::Complete;
  for (size_t i = 1; i < body.size(); ++i) {
    char c = body[i];
    if (IsFinal(c)) return i + 1 == body.size() ? KeySequenceState::Complete : KeySequenceState::Invalid;
    if (c < 0x20 || c > 0x3F) return KeySequenceState::Invalid;
  }
  return KeySequenceState::Incomplete;
}

// SS3: an optional modifier in digits, then one final byte.
static KeySequenceState SingleShiftState(std::string_view body) {
  for (size_t i = 1; i < body.size(); ++i) {
    char c = body[i];
    if (IsFinal(c)) return i + 1 == body.size() ? KeySequenceState::Complete : KeySequenceState::Invalid;
    if (!((c >= '0' && c <= '9') || c == ';')) return KeySequenceState::Invalid;
  }
  return KeySequenceState::Incomplete;
}

// By the character after the Escape.
KeySequenceState KeySequenceStateOf(std::string_view body) {
  if (body.empty()) return KeySequenceState::Invalid;
  if (body[0] == '[') return ControlSequenceState(body);
  if (body[0] == 'O') return SingleShiftState(body);
  return KeySequenceState::Invalid;
}

KeyCodes CharacterKey(uint8_t code) {
  KeyCodes key;
  key.count = 1;
  key.codes[0] = code;
  return key;
}

KeyCodes ScanKey(uint8_t scanCode) {
  KeyCodes key;
  if (scanCode == 0) return key;
  key.count = 2;
  key.codes[1] = scanCode;
  return key;
}

// The first two numeric parameters ("1;2" gives 1 and 2); 0 when absent.
// False when there are more: no key of the PC is sent that way.
static bool ReadParameters(std::string_view digits, int parameters[2]) {
  parameters[0] = parameters[1] = 0;
  int index = 0;
  for (char c : digits) {
    if (c == ';' || c == ':') {
      if (++index > 1) return false;
    } else if (c >= '0' && c <= '9' && parameters[index] < 1000) {
      parameters[index] = parameters[index] * 10 + (c - '0');
    }
  }
  return true;
}

// The key of a final letter, the same in CSI and SS3 forms.
static KeyCodes FinalLetterKey(char final, bool shifted) {
  switch (final) {
    case 'A': return ScanKey(ScanUp);
    case 'B': return ScanKey(ScanDown);
    case 'C': return ScanKey(ScanRight);
    case 'D': return ScanKey(ScanLeft);
    case 'E': case 'G': return ScanKey(ScanCentre);
    case 'F': return ScanKey(ScanEnd);
    case 'H': return ScanKey(ScanHome);
    case 'Z': return ScanKey(ScanShiftTab);
    case 'P': case 'Q': case 'R': case 'S': return ScanKey(FunctionKeyScanCode(final - 'P' + 1, shifted));
    default: return KeyCodes{};
  }
}

// "CSI n ~" (vt220): the editing keys and F1..F12; rxvt and the Linux
// console number Shift-F3..F10 as 25..34 (Shift-F1 and F2 read as F11, F12).
static KeyCodes TildeKey(int number, bool shifted) {
  switch (number) {
    case 1: case 7: return ScanKey(ScanHome);
    case 2: return ScanKey(ScanInsert);
    case 3: return ScanKey(ScanDelete);
    case 4: case 8: return ScanKey(ScanEnd);
    case 5: return ScanKey(ScanPageUp);
    case 6: return ScanKey(ScanPageDown);
    case 11: case 12: case 13: case 14: case 15: return ScanKey(FunctionKeyScanCode(number - 10, shifted));
    case 17: case 18: case 19: case 20: case 21: return ScanKey(FunctionKeyScanCode(number - 11, shifted));
    case 23: case 24: return ScanKey(FunctionKeyScanCode(number - 12, shifted));
    case 25: case 26: return ScanKey(FunctionKeyScanCode(number - 22, true));
    case 28: case 29: return ScanKey(FunctionKeyScanCode(number - 23, true));
    case 31: case 32: case 33: case 34: return ScanKey(FunctionKeyScanCode(number - 24, true));
    default: return KeyCodes{};
  }
}

// SS3 in keypad application mode: Enter and the keypad's characters.
static KeyCodes KeypadKey(char final) {
  if (final >= 'p' && final <= 'y') return CharacterKey(static_cast<uint8_t>('0' + final - 'p'));
  switch (final) {
    case 'M': return CharacterKey(13);
    case 'j': return CharacterKey('*');
    case 'k': return CharacterKey('+');
    case 'l': return CharacterKey(',');
    case 'm': return CharacterKey('-');
    case 'n': return CharacterKey('.');
    case 'o': return CharacterKey('/');
    default: return KeyCodes{};
  }
}

// By the form of the body, then by its final byte and parameters.
KeyCodes KeySequenceCodes(std::string_view body) {
  if (KeySequenceStateOf(body) != KeySequenceState::Complete) return KeyCodes{};
  char final = body.back();
  if (body[0] == '[' && body[1] == '[')
    return final >= 'A' && final <= 'E' ? ScanKey(FunctionKeyScanCode(final - 'A' + 1, false)) : KeyCodes{};
  int parameters[2];
  if (!ReadParameters(body.substr(1, body.size() - 2), parameters)) return KeyCodes{};
  if (body[0] == 'O') {
    // "O2P" (old xterm) carries the modifier alone.
    int modifier = parameters[1] != 0 ? parameters[1] : parameters[0];
    KeyCodes keypad = KeypadKey(final);
    return keypad.count != 0 ? keypad : FinalLetterKey(final, modifier == 2);
  }
  bool privateForm = body.size() > 1 && (body[1] == '<' || body[1] == '?' || body[1] == '>' || body[1] == '=');
  if (privateForm) return KeyCodes{};  // mouse reports and terminal answers
  bool shifted = parameters[1] == 2;
  if (final == '~') return TildeKey(parameters[0], shifted);
  return FinalLetterKey(final, shifted);
}
