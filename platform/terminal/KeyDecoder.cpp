#include "platform/terminal/KeyDecoder.h"

#include <cstring>

#include "platform/Keyboard.h"
#include "platform/Cp437.h"

static constexpr uint8_t Escape = 27;

void AddKeyString(KeyStringTable& table, const char* text, KeyCodes key) {
  if (text == nullptr || text[0] != Escape || table.count == MaxKeyStrings) return;
  size_t length = strlen(text);
  if (length < 2 || length > KeyStringCapacity) return;
  KeyString& entry = table.strings[table.count++];
  memcpy(entry.text, text, length);
  entry.length = static_cast<uint8_t>(length);
  entry.key = key;
}

// The PC keyboard's rows: Q..P from 16, A..L from 30, Z..M from 44; the
// top row's 1..0, "-" and "=" from 120.
uint8_t AltScanCode(uint8_t character) {
  static const char Rows[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
  static const char TopRow[] = "1234567890-=";
  if (character >= 'A' && character <= 'Z') character = static_cast<uint8_t>(character + 32);
  if (character == 0) return 0;
  for (size_t i = 0; i < sizeof Rows - 1; ++i)
    if (Rows[i] == character) return static_cast<uint8_t>(16 + i);
  for (size_t i = 0; i < sizeof TopRow - 1; ++i)
    if (TopRow[i] == character) return static_cast<uint8_t>(120 + i);
  return 0;
}

static DecodedKey Found(size_t used, KeyCodes key = KeyCodes{}) {
  DecodedKey decoded;
  decoded.used = used;
  decoded.key = key;
  return decoded;
}

static DecodedKey NeedMore() { return Found(0); }

// The start of a report whose rest is swallowed as it comes.
static DecodedKey Opened(size_t used, OpenReport report) {
  DecodedKey decoded = Found(used);
  decoded.opens = report;
  return decoded;
}

// Alt with a character: its scan code, or nothing.
static KeyCodes Alt(uint8_t character) { return ScanKey(AltScanCode(character)); }

static uint8_t At(std::string_view input, size_t i) { return static_cast<uint8_t>(input[i]); }

// A byte with bit 7 set: a UTF-8 character by its code page 437 code (or
// nothing, also for a sequence whose value is no character), or else Alt
// with the key of the low seven bits, as a terminal that sets the eighth
// bit for Meta sends it.
static DecodedKey NonAscii(std::string_view input, bool final) {
  char32_t character = 0;
  size_t length;
  switch (ReadUtf8(input, 0, character, length)) {
    case Utf8Form::Character: {
      uint8_t code = Cp437FromUnicode(character);
      return Found(length, code == 0 ? KeyCodes{} : CharacterKey(code));
    }
    case Utf8Form::NotACharacter:
      return Found(length);
    case Utf8Form::Cut:
      if (!final) return NeedMore();
      break;
    case Utf8Form::Broken:
      break;
  }
  return Found(1, Alt(At(input, 0) & 0x7F));
}

// A typed ASCII character: control codes as they are (Ctrl-C 3, Tab 9,
// Enter 13), Delete as Backspace; Ctrl-Space (0) has no code on the PC either.
static DecodedKey Ascii(uint8_t byte) {
  if (byte == 127 || byte == 8) return Found(1, CharacterKey(8));
  if (byte == 0) return Found(1);
  return Found(1, CharacterKey(byte));
}

// The longest key string of the terminal description that the input starts
// with; `longer` tells whether the input is the start of a longer one.
static const KeyString* MatchKeyString(const KeyStringTable& table, std::string_view input, bool& longer) {
  const KeyString* best = nullptr;
  longer = false;
  for (int i = 0; i < table.count; ++i) {
    const KeyString& entry = table.strings[i];
    std::string_view text(entry.text, entry.length);
    if (text.size() <= input.size()) {
      if (input.substr(0, text.size()) == text && (best == nullptr || entry.length > best->length)) best = &entry;
    } else if (text.substr(0, input.size()) == input) {
      longer = true;
    }
  }
  return best;
}

static bool IsFinalByte(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
static bool IsParameterByte(uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }
static bool IsModifierByte(uint8_t byte) { return (byte >= '0' && byte <= '9') || byte == ';'; }

// The text of a control string: the format effectors, the printable
// characters, and UTF-8 (a window title); never another control code.
static bool IsStringByte(uint8_t byte) { return (byte >= 0x08 && byte <= 0x0D) || (byte >= 0x20 && byte != 0x7F); }

static constexpr uint8_t Bell = 7;

// xterm's mouse report: "ESC [ M" and three bytes of 32 and more (button,
// column, row).  A byte below 32 ends it and is a key of its own.
static DecodedKey MouseReport(std::string_view input, bool final) {
  for (size_t i = 3; i < input.size() && i < 6; ++i)
    if (At(input, i) < 0x20) return Found(i);
  if (input.size() >= 6) return Found(6);
  return final ? Found(input.size()) : NeedMore();
}

// "ESC [": parameters, then a final byte, at any length; the Linux
// console's F1..F5 are "ESC [ [" and a letter.  A foreign byte ends the
// sequence without a key and is decoded on its own.
static DecodedKey ControlSequence(std::string_view input, bool final) {
  if (input.size() >= 3 && input[2] == '[') {
    if (input.size() >= 4) return Found(4, KeySequenceCodes(input.substr(1, 3)));
    return final ? Found(input.size()) : NeedMore();
  }
  if (input.size() >= 3 && input[2] == 'M') return MouseReport(input, final);
  for (size_t i = 2; i < input.size(); ++i) {
    uint8_t byte = At(input, i);
    if (IsFinalByte(byte)) {
      std::string_view body = input.substr(1, i);
      return Found(i + 1, body.size() <= LongestKeptSequence ? KeySequenceCodes(body) : KeyCodes{});
    }
    if (!IsParameterByte(byte)) return Found(i);
  }
  if (final) return Found(input.size());
  if (input.size() - 1 <= LongestKeptSequence) return NeedMore();
  return Opened(input.size(), OpenReport::ControlSequence);
}

// "ESC O": an optional modifier in digits, then a final byte, at any
// length.  Nothing after the "O" makes it Alt-O.
static DecodedKey SingleShift(std::string_view input, bool final) {
  for (size_t i = 2; i < input.size(); ++i) {
    uint8_t byte = At(input, i);
    if (IsFinalByte(byte)) {
      std::string_view body = input.substr(1, i);
      return Found(i + 1, body.size() <= LongestKeptSequence ? KeySequenceCodes(body) : KeyCodes{});
    }
    if (!IsModifierByte(byte)) return i == 2 ? Found(2, Alt('O')) : Found(i);
  }
  if (final) return input.size() == 2 ? Found(2, Alt('O')) : Found(input.size());
  if (input.size() - 1 <= LongestKeptSequence) return NeedMore();
  return Opened(input.size(), OpenReport::SingleShift);
}

// "ESC P" (DCS) and "ESC X" (SOS) are also what Alt-P and Alt-X send: a
// control string only when its text or terminator comes with them.
static DecodedKey AltOrControlString(std::string_view input, bool final) {
  uint8_t letter = At(input, 1);
  if (input.size() == 2) return final ? Found(2, Alt(letter)) : NeedMore();
  uint8_t next = At(input, 2);
  if (IsStringByte(next) || next == Bell || next == Escape) return Opened(2, OpenReport::ControlString);
  return Found(2, Alt(letter));
}

// An Escape: the key itself when nothing follows it in time; otherwise the
// start of a key's sequence or of a report, or Alt with the key after it.
static DecodedKey EscapeFirst(const KeyStringTable& table, std::string_view input, bool final) {
  if (input.size() == 1) return final ? Found(1, CharacterKey(Escape)) : NeedMore();
  bool longer = false;
  const KeyString* known = MatchKeyString(table, input, longer);
  if (longer && !final) return NeedMore();
  if (known != nullptr) return Found(known->length, known->key);
  uint8_t next = At(input, 1);
  if (next == '[') return ControlSequence(input, final);
  if (next == 'O') return SingleShift(input, final);
  // OSC, APC and PM: Alt with "]", "_" or "^" has no code either.
  if (next == ']' || next == '_' || next == '^') return Opened(2, OpenReport::ControlString);
  if (next == 'P' || next == 'X') return AltOrControlString(input, final);
  if (next == Escape) return Found(1, CharacterKey(Escape));  // the second one starts afresh
  if (next < 0x80) return Found(2, Alt(next));
  // Alt with a character outside ASCII: no code, the whole character goes.
  DecodedKey character = NonAscii(input.substr(1), final);
  if (character.used == 0) return NeedMore();
  return Found(1 + character.used);
}

DecodedKey DecodeKey(const KeyStringTable& table, std::string_view input, bool final) {
  uint8_t first = At(input, 0);
  if (first == Escape) return EscapeFirst(table, input, final);
  if (first >= 0x80) return NonAscii(input, final);
  return Ascii(first);
}

// The rest of a long CSI or SS3: up to and with its final byte; a foreign
// byte ends it and is decoded on its own.
static size_t SkipSequenceRest(KeyInput& input, std::string_view rest) {
  for (size_t i = 0; i < rest.size(); ++i) {
    uint8_t byte = At(rest, i);
    bool more = input.open == OpenReport::SingleShift ? IsModifierByte(byte) : IsParameterByte(byte);
    if (more) continue;
    input.open = OpenReport::None;
    return IsFinalByte(byte) ? i + 1 : i;
  }
  return rest.size();
}

// The rest of a control string: up to and with its terminator.  A byte that
// cannot be in it, a new Escape, or text past the longest one ends it there,
// and what follows is decoded.  An Escape at the end of the input waits for
// the byte after it, unless `final`: then it was the last of the string.
static size_t SkipStringRest(KeyInput& input, std::string_view rest, bool final) {
  for (size_t i = 0; i < rest.size(); ++i) {
    uint8_t byte = At(rest, i);
    if (byte == Bell) {
      input.open = OpenReport::None;
      return i + 1;
    }
    if (byte == Escape) {
      if (i + 1 == rest.size()) {
        if (!final) return i;
        input.open = OpenReport::None;
        return i + 1;
      }
      input.open = OpenReport::None;
      return rest[i + 1] == '\\' ? i + 2 : i;
    }
    if (!IsStringByte(byte) || input.openLength == LongestControlString) {
      input.open = OpenReport::None;
      return i;
    }
    ++input.openLength;
  }
  return rest.size();
}

void QueueKeys(KeyInput& input, const KeyStringTable& table, bool final) {
  size_t at = 0;
  while (at < input.length) {
    std::string_view rest(input.bytes + at, input.length - at);
    if (input.open == OpenReport::ControlString) {
      size_t used = SkipStringRest(input, rest, final);
      at += used;
      if (used < rest.size() && input.open != OpenReport::None) break;  // an Escape waits
      continue;
    }
    if (input.open != OpenReport::None) {
      at += SkipSequenceRest(input, rest);
      continue;
    }
    DecodedKey decoded = DecodeKey(table, rest, final);
    if (decoded.used == 0) break;
    for (int i = 0; i < decoded.key.count; ++i) KeyboardQueue(decoded.key.codes[i]);
    input.open = decoded.opens;
    input.openLength = 0;
    at += decoded.used;
  }
  memmove(input.bytes, input.bytes + at, input.length - at);
  input.length -= at;
  if (final) input.open = OpenReport::None;
}

bool KeyInputWaits(const KeyInput& input) { return input.length > 0 || input.open != OpenReport::None; }
