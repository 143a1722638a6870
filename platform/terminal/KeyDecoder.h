#pragma once
// Terminal input to PC keys, one key at a time: typed characters (UTF-8),
// keys with escape sequences (the terminal description's key strings first,
// then the common xterm, vt220, rxvt and Linux console forms of
// platform/terminal/KeySequence.h), and Alt with a key, sent as Escape before the key
// or as the key's byte with bit 7 set.  On the PC, Alt with a letter or a
// digit is a key without a character code (0, then its scan code); Alt with
// anything else gives nothing.  What a terminal sends that is no key press
// (answers in control strings, mouse reports, sequences of no key) gives
// nothing, however long and in however many reads it comes.  The keyboard
// bridge reads the bytes; this decodes them into the type-ahead queue.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/terminal/KeySequence.h"

// The key strings of the terminal description that start with Escape, each
// with the codes of its key (none for a key the PC keyboard does not have).
constexpr int KeyStringCapacity = 24;
constexpr int MaxKeyStrings = 128;
struct KeyString {
  char text[KeyStringCapacity];
  uint8_t length;
  KeyCodes key;
};
struct KeyStringTable {
  KeyString strings[MaxKeyStrings];
  int count;
};

// Adds a key string; one that is absent, too long or does not start with
// Escape (a typed character, such as Backspace's) is left out.
void AddKeyString(KeyStringTable& table, const char* text, KeyCodes key);

// The PC scan code of Alt with `character` (a letter in either case, a
// digit, "-" or "="); 0 for a character that has none with Alt.
uint8_t AltScanCode(uint8_t character);

// Control sequences longer than this are swallowed without being kept: no
// key is sent with more.
constexpr size_t LongestKeptSequence = 32;
// The text of a control string (OSC, DCS, APC, PM, SOS) may be this long;
// one whose terminator has not come by then is no answer of a terminal, and
// what follows is read as keys.
constexpr size_t LongestControlString = 4096;

// A terminal report that is being swallowed across reads: its start has
// been taken, its rest goes without being kept.
enum class OpenReport : uint8_t {
  None,
  ControlSequence,  // CSI: parameters and intermediates, up to the final byte
  SingleShift,      // SS3: digits, up to the final byte
  ControlString,    // OSC, DCS, APC, PM, SOS: text, up to ST ("ESC \") or BEL
};

// One key found at the front of the input.
struct DecodedKey {
  size_t used = 0;      // bytes it took; 0: the input holds only its start
  KeyCodes key;         // its codes; none for a report or a sequence of no PC key
  OpenReport opens = OpenReport::None;  // a report longer than the input,
                                        // still open: its rest is swallowed
};

// The key at the front of `input` (not empty).  Unless `final`, an input
// that may be the start of a longer key gives used 0, to be decoded again
// with more bytes; `final` (nothing more came within the escape delay)
// decodes it as it stands: a lone Escape is the Escape key.
DecodedKey DecodeKey(const KeyStringTable& table, std::string_view input, bool final);

// The terminal's bytes between reads: those of a key whose rest has not
// come yet, and the report still being swallowed with the length of its
// text so far.
constexpr size_t KeyInputCapacity = 192;
struct KeyInput {
  char bytes[KeyInputCapacity];
  size_t length;
  OpenReport open;
  size_t openLength;
};

// Queues the codes of every key the input holds (platform/Keyboard.h) and
// keeps the start of one that may go on; `final` decodes that too, as it
// stands, and ends an open report.
void QueueKeys(KeyInput& input, const KeyStringTable& table, bool final);

// True while the input waits for the rest of a key or of a report.
bool KeyInputWaits(const KeyInput& input);
