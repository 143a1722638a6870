#include "platform/terminal/KeyDecoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Keyboard.h"

namespace {

KeyCodes Scan(uint8_t scanCode) {
  KeyCodes key;
  key.count = 2;
  key.codes[1] = scanCode;
  return key;
}

// Some of xterm's key strings, as its terminal description has them;
// Ctrl-F1 (kf25) is a key the PC does not have.
KeyStringTable XtermKeys() {
  KeyStringTable table{};
  AddKeyString(table, "\x1bOP", Scan(59));
  AddKeyString(table, "\x1bOA", Scan(72));
  AddKeyString(table, "\x1b[1;2P", Scan(84));
  AddKeyString(table, "\x1b[1;5P", KeyCodes{});
  AddKeyString(table, "\x7f", Scan(1));  // Backspace's string: a typed character, left out
  return table;
}

// The codes queued for the terminal's bytes, arriving in `reads`; after the
// last read the escape delay runs out.
std::vector<int> Decode(const std::vector<std::string>& reads) {
  static const KeyStringTable table = XtermKeys();
  KeyboardFlush();
  KeyInput input{};
  for (const std::string& bytes : reads) {
    memcpy(input.bytes + input.length, bytes.data(), bytes.size());
    input.length += bytes.size();
    QueueKeys(input, table, false);
  }
  QueueKeys(input, table, true);
  EXPECT_FALSE(KeyInputWaits(input));
  std::vector<int> codes;
  while (KeyboardWaiting() > 0) codes.push_back(KeyboardTake());
  return codes;
}

struct InputCase {
  std::vector<std::string> reads;
  std::vector<int> codes;
};

std::ostream& operator<<(std::ostream& out, const InputCase& c) {
  for (const std::string& bytes : c.reads) {
    out << "[";
    for (unsigned char byte : bytes) out << (byte >= 0x20 && byte < 0x7f ? std::string(1, byte) : "\\x" + std::to_string(byte));
    out << "]";
  }
  return out;
}

const InputCase Cases[] = {
    // typed characters
    {{"a"}, {'a'}}, {{"Z"}, {'Z'}}, {{"\x03"}, {3}}, {{"\r"}, {13}}, {{"\x7f"}, {8}}, {{"\x08"}, {8}},
    {{std::string(1, '\0')}, {}}, {{"\xc3\xa9"}, {130}}, {{"\xe2\x96\x91"}, {176}}, {{"\xe2\x82\xac"}, {}},
    {{"ab\r"}, {'a', 'b', 13}},
    // Escape: alone, twice, before a key's sequence
    {{"\x1b"}, {27}}, {{"\x1b\x1b"}, {27, 27}}, {{"\x1b\x1bOP"}, {27, 0, 59}}, {{"\x1b", "\x1b"}, {27, 27}},
    // Alt with the letters of each row, the digits, "-" and "=", either case
    {{"\x1bq"}, {0, 16}}, {{"\x1bP"}, {0, 25}}, {{"\x1b" "a"}, {0, 30}}, {{"\x1bL"}, {0, 38}},
    {{"\x1bz"}, {0, 44}}, {{"\x1bm"}, {0, 50}}, {{"\x1bx"}, {0, 45}}, {{"\x1bN"}, {0, 49}},
    {{"\x1b" "1"}, {0, 120}}, {{"\x1b" "9"}, {0, 128}}, {{"\x1b" "0"}, {0, 129}}, {{"\x1b-"}, {0, 130}},
    {{"\x1b="}, {0, 131}}, {{"\x1bO"}, {0, 24}}, {{"\x1bO", " "}, {0, 24, ' '}},
    // Alt with a key that has no code with Alt: nothing
    {{"\x1b,"}, {}}, {{"\x1b["}, {}}, {{"\x1b\r"}, {}}, {{"\x1b\xc3\xa9"}, {}}, {{"\x1b;x"}, {'x'}},
    // Alt as bit 7 of a byte that is no UTF-8
    {{"\xf8"}, {0, 45}}, {{"\xb1"}, {0, 120}}, {{"\xe1"}, {0, 30}}, {{"\xe1x"}, {0, 30, 'x'}}, {{"\xac"}, {}},
    // the terminal description's strings first, then the common forms
    {{"\x1bOP"}, {0, 59}}, {{"\x1b[1;5P"}, {}}, {{"\x1b[1;2P"}, {0, 84}}, {{"\x1b[A"}, {0, 72}},
    {{"\x1b[3~x"}, {0, 83, 'x'}}, {{"\x1b[[A"}, {0, 59}},
    // keys split over reads
    {{"\x1b[1;2", "P"}, {0, 84}}, {{"\xc3", "\xa9"}, {130}}, {{"\x1b", "x"}, {0, 45}}, {{"\x1bO", "P"}, {0, 59}},
    // a sequence cut short by a foreign byte: that byte is a key of its own
    {{"\x1b[1\x01"}, {1}}, {{"\x1b[1\x1b[B"}, {0, 80}}, {{"\x1b[12"}, {}},
    // long sequences of no key, whole, also across reads
    {{"\x1b[1;2;3;4;5;6;7;8;9;10;11;12m" "a"}, {'a'}},
    {{"\x1b[?1004;1000;1006;2004;9999$y" "b"}, {'b'}},
    {{"\x1b[" + std::string(100, '1'), std::string(100, '2'), "~c"}, {'c'}},
    {{"\x1b[" + std::string(60, '3'), "\x1b[D"}, {0, 75}},
};

TEST(KeyDecoder, TerminalInputGivesThePcKeys) {
  for (const InputCase& c : Cases) EXPECT_EQ(Decode(c.reads), c.codes) << c;
}

// Unless the delay has run out, the start of a key waits for its rest.
TEST(KeyDecoder, TheStartOfAKeyWaitsForItsRest) {
  static const KeyStringTable table = XtermKeys();
  for (const char* start : {"\x1b", "\x1b[", "\x1bO", "\x1b[1;2", "\xc3", "\xe2\x96", "\x1b\xc3"}) {
    EXPECT_EQ(DecodeKey(table, start, false).used, 0u) << start;
    EXPECT_GT(DecodeKey(table, start, true).used, 0u) << start;
  }
}

TEST(KeyDecoder, AltScanCodes) {
  const std::string rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm", "1234567890-="};
  const int firsts[] = {16, 30, 44, 120};
  for (int row = 0; row < 4; ++row)
    for (size_t i = 0; i < rows[row].size(); ++i) EXPECT_EQ(AltScanCode(rows[row][i]), firsts[row] + int(i));
  for (uint8_t character : {uint8_t('Q'), uint8_t('M')}) EXPECT_EQ(AltScanCode(character), AltScanCode(uint8_t(character + 32)));
  const int none[] = {0, ',', '[', ' ', '\r', 127};
  for (int character : none) EXPECT_EQ(AltScanCode(uint8_t(character)), 0) << character;
}

}  // namespace
