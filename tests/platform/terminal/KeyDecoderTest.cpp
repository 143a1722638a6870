#include "platform/terminal/KeyDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Keyboard.h"

namespace {

// Some of xterm's key strings, as its terminal description has them;
// Ctrl-F1 (kf25) is a key the PC does not have.
KeyStringTable XtermKeys() {
  KeyStringTable table{};
  AddKeyString(table, "\x1bOP", ScanKey(59));
  AddKeyString(table, "\x1bOA", ScanKey(72));
  AddKeyString(table, "\x1b[1;2P", ScanKey(84));
  AddKeyString(table, "\x1b[1;5P", KeyCodes{});
  AddKeyString(table, "\x7f", ScanKey(1));  // Backspace's string: a typed character, left out
  return table;
}

// A read that stands for a pause in the input: the escape delay runs out.
const std::string Pause;

// The codes queued for the terminal's bytes, arriving in `reads`, each
// taken in pieces as the keyboard bridge reads them (no more than there is
// room for); after the last read the escape delay runs out.
std::vector<int> Decode(const std::vector<std::string>& reads) {
  static const KeyStringTable table = XtermKeys();
  KeyboardFlush();
  KeyInput input{};
  for (const std::string& bytes : reads) {
    if (bytes.empty()) QueueKeys(input, table, true);
    for (size_t at = 0; at < bytes.size();) {
      size_t piece = std::min({bytes.size() - at, KeyInputCapacity - input.length, size_t{128}});
      memcpy(input.bytes + input.length, bytes.data() + at, piece);
      input.length += piece;
      at += piece;
      QueueKeys(input, table, false);
      EXPECT_LE(input.length, LongestKeptSequence + 2) << "no room left for the next read";
    }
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
  // Long reads shortened: their first bytes, then how many there are.
  for (const std::string& bytes : c.reads) {
    out << "[";
    for (size_t i = 0; i < bytes.size() && i < 40; ++i) {
      unsigned char byte = bytes[i];
      out << (byte >= 0x20 && byte < 0x7f ? std::string(1, byte) : "\\x" + std::to_string(byte));
    }
    if (bytes.size() > 40) out << "... " << bytes.size() << " bytes";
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

// What terminals send on their own or in answer to a program: no key.
const std::string Reports[] = {
    "\x1b]11;rgb:0000/0000/0000\x07",    // OSC: a colour query's answer, ended by BEL
    "\x1b]11;rgb:ffff/ffff/dddd\x1b\\",  // ... by ST
    "\x1b]2;caf\xc3\xa9 \xe2\x82\xac\r\x07",  // a title in UTF-8
    "\x1b]\x07",
    "\x1bP1$r0m\x1b\\",                 // DCS: a setting's answer
    "\x1bP>|XTerm(379)\x1b\\",          // the terminal's version
    "\x1bP\x1b\\",
    "\x1b_Gi=31;OK\x1b\\",               // APC: a graphics answer
    "\x1b^a message\x1b\\",              // PM
    "\x1bXa string\x1b\\",               // SOS
    "\x1b]52;c;" + std::string(3000, 'Q') + "\x07",       // a clipboard's contents
    "\x1b]" + std::string(LongestControlString, '1') + "\x07",  // text of the longest length
    "\x1b[M !!",                          // X10 mouse: a press at column 1, row 1
    "\x1b[M#\xff\xa0",                    // a release at column 223, row 128
    "\x1bO" + std::string(40, '1') + "P",  // SS3 and CSI with long parameters
    "\x1b[" + std::string(300, '2') + "~",
    "\x1b[<0;10;5M",                       // SGR mouse, focus, pasted-text brackets
    "\x1b[I",
    "\x1b[200~",
};

// Whole, split into two reads at every point, and a byte a read: between
// two typed keys, they give nothing.
TEST(KeyDecoder, ReportsGiveNoKeyHoweverTheyArrive) {
  for (const std::string& report : Reports) {
    SCOPED_TRACE((InputCase{{report}, {}}));
    for (size_t split = 0; split <= report.size(); ++split)
      ASSERT_EQ(Decode({"b" + report.substr(0, split), report.substr(split) + "a"}), (std::vector<int>{'b', 'a'}))
          << "split after " << split;
    std::vector<std::string> bytes;
    for (char byte : "b" + report + "a") bytes.push_back(std::string(1, byte));
    EXPECT_EQ(Decode(bytes), (std::vector<int>{'b', 'a'}));
  }
}

// A report that stops being well-formed ends there; what follows is keys.
// Alt-P and Alt-X, which send what starts a DCS and an SOS, stay keys.
const InputCase BrokenReports[] = {
    // cut by a new Escape: what it starts is decoded
    {{"\x1b]11;rgb:00\x1b[A"}, {0, 72}}, {{"\x1bP1$r", "\x1bx"}, {0, 45}}, {{"\x1b_ab\x1b", "\x1b"}, {27, 27}},
    // a control code that is no text: a key
    {{"\x1b]0;ab\x03"}, {3}}, {{"\x1b^ab\x18" "c"}, {24, 'c'}}, {{"\x1bXab\x7f"}, {8}},
    // no terminator within the longest text
    {{"\x1b]" + std::string(LongestControlString + 1, '1') + "\x07"}, {'1', 7}},
    {{"\x1bP" + std::string(LongestControlString, '1'), "ab"}, {'a', 'b'}},
    // an unfinished report when the input pauses: swallowed, and after the
    // pause the input is keys again
    {{"\x1b]0;title"}, {}}, {{"\x1b]0;title\x1b"}, {}}, {{"\x1b]0;ti", Pause, "tle"}, {'t', 'l', 'e'}},
    {{"\x1b[M!"}, {}}, {{"\x1b[M!", Pause, "!!"}, {'!', '!'}}, {{"\x1bO" + std::string(40, '1'), Pause, "P"}, {'P'}},
    // a mouse report's bytes are 32 and up; SS3 holds digits only
    {{"\x1b[M \r"}, {13}}, {{"\x1bO" + std::string(40, '1') + " x"}, {' ', 'x'}},
    // Alt-P and Alt-X alone or before a control code; Escape then "P"
    {{"\x1bP"}, {0, 25}}, {{"\x1bX"}, {0, 45}}, {{"\x1bp"}, {0, 25}}, {{"\x1bP\x01"}, {0, 25, 1}},
    {{"\x1b", Pause, "P"}, {27, 'P'}}, {{"\x1b", Pause, "]"}, {27, ']'}},
};

TEST(KeyDecoder, BrokenReportsEndWhereTheyStopAndTheRestIsKeys) {
  for (const InputCase& c : BrokenReports) EXPECT_EQ(Decode(c.reads), c.codes) << c;
}

// Unless the delay has run out, the start of a key waits for its rest.
TEST(KeyDecoder, TheStartOfAKeyWaitsForItsRest) {
  static const KeyStringTable table = XtermKeys();
  for (const char* start : {"\x1b", "\x1b[", "\x1bO", "\x1b[1;2", "\xc3", "\xe2\x96", "\x1b\xc3", "\x1bP", "\x1bX",
                            "\x1b[M", "\x1b[M !"}) {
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
