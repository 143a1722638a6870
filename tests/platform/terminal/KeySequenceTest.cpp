#include "platform/terminal/KeySequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SequenceCase {
  const char* body;  // after the Escape
  std::vector<int> codes;
};

// The forms of the common terminals, each with the codes of its key.
const SequenceCase Cases[] = {
    // xterm and vt220 cursor and editing keys
    {"[A", {0, 72}}, {"[B", {0, 80}}, {"[C", {0, 77}}, {"[D", {0, 75}}, {"[H", {0, 71}}, {"[F", {0, 79}},
    {"[E", {0, 76}}, {"[G", {0, 76}}, {"OA", {0, 72}}, {"OH", {0, 71}}, {"OF", {0, 79}}, {"OE", {0, 76}},
    {"[1~", {0, 71}}, {"[2~", {0, 82}}, {"[3~", {0, 83}}, {"[4~", {0, 79}}, {"[5~", {0, 73}},
    {"[6~", {0, 81}}, {"[7~", {0, 71}}, {"[8~", {0, 79}}, {"[Z", {0, 15}},
    // modifiers other than Shift on F-keys are dropped
    {"[1;5A", {0, 72}}, {"[1;3D", {0, 75}}, {"[6;5~", {0, 81}}, {"[3;2~", {0, 83}},
    // function keys
    {"OP", {0, 59}}, {"OQ", {0, 60}}, {"OR", {0, 61}}, {"OS", {0, 62}},
    {"[11~", {0, 59}}, {"[15~", {0, 63}}, {"[17~", {0, 64}}, {"[21~", {0, 68}}, {"[23~", {0, 133}},
    {"[24~", {0, 134}}, {"[1;2P", {0, 84}}, {"[1;2S", {0, 87}}, {"[15;2~", {0, 88}}, {"[21;2~", {0, 93}},
    {"O2P", {0, 84}}, {"[23;2~", {}}, {"[1;5P", {0, 59}},
    // the Linux console's F1..F5, and rxvt's Shift-F3..F10
    {"[[A", {0, 59}}, {"[[E", {0, 63}}, {"[[F", {}}, {"[25~", {0, 86}}, {"[26~", {0, 87}},
    {"[28~", {0, 88}}, {"[34~", {0, 93}},
    // keypad in application mode
    {"OM", {13}}, {"Op", {'0'}}, {"Oy", {'9'}}, {"Ok", {'+'}}, {"Om", {'-'}}, {"Oj", {'*'}}, {"Oo", {'/'}},
    {"On", {'.'}},
    // sequences of no key: focus events, pasted-text brackets, answers
    {"[I", {}}, {"[O", {}}, {"[200~", {}}, {"[201~", {}}, {"[?1;2c", {}}, {"[<0;10;5M", {}},
    {"[99~", {}}, {"[9999999~", {}}, {"Oz", {}},
};

TEST(KeySequence, CompleteSequencesGiveTheirKeysCodes) {
  for (const SequenceCase& c : Cases) {
    ASSERT_EQ(KeySequenceStateOf(c.body), KeySequenceState::Complete) << c.body;
    KeyCodes key = KeySequenceCodes(c.body);
    std::vector<int> codes(key.codes, key.codes + key.count);
    EXPECT_EQ(codes, c.codes) << c.body;
  }
}

// Every shorter part of a complete sequence asks for more; nothing is
// decoded from a part.
TEST(KeySequence, PartsOfASequenceAreIncomplete) {
  for (const SequenceCase& c : Cases) {
    std::string body = c.body;
    for (size_t length = 1; length < body.size(); ++length) {
      EXPECT_EQ(KeySequenceStateOf(body.substr(0, length)), KeySequenceState::Incomplete) << body << " " << length;
      EXPECT_EQ(KeySequenceCodes(body.substr(0, length)).count, 0);
    }
  }
}

TEST(KeySequence, ForeignBytesMakeASequenceInvalid) {
  for (const char* body : {"[1\x01", "[\x7F", "[A~", "O1\x1B", "OPP", "x", ""})
    EXPECT_EQ(KeySequenceStateOf(body), KeySequenceState::Invalid) << body;
  EXPECT_EQ(KeySequenceCodes("[A~").count, 0);
}

// A sequence is read to its end however long it is; one with more than two
// parameters is no key.
TEST(KeySequence, LongSequencesAreCompleteAndGiveNoKey) {
  std::string parameters = "[" + std::string(40, '1');
  EXPECT_EQ(KeySequenceStateOf(parameters), KeySequenceState::Incomplete);
  EXPECT_EQ(KeySequenceStateOf(parameters + "~"), KeySequenceState::Complete);
  for (const char* body : {"[1;2;3;4;5;6;7;8;9A", "[1;2;3~", "[?1004;1000;1006;2004;9999$y"}) {
    EXPECT_EQ(KeySequenceStateOf(body), KeySequenceState::Complete) << body;
    EXPECT_EQ(KeySequenceCodes(body).count, 0) << body;
  }
}

TEST(KeySequence, FunctionKeyScanCodes) {
  EXPECT_EQ(FunctionKeyScanCode(1, false), 59);
  EXPECT_EQ(FunctionKeyScanCode(10, false), 68);
  EXPECT_EQ(FunctionKeyScanCode(11, false), 133);
  EXPECT_EQ(FunctionKeyScanCode(12, false), 134);
  EXPECT_EQ(FunctionKeyScanCode(1, true), 84);
  EXPECT_EQ(FunctionKeyScanCode(10, true), 93);
  EXPECT_EQ(FunctionKeyScanCode(11, true), 0);
  EXPECT_EQ(FunctionKeyScanCode(0, false), 0);
  EXPECT_EQ(FunctionKeyScanCode(13, false), 0);
}

}  // namespace
