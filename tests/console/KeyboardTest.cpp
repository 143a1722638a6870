#include "console/Keyboard.h"

#include <ostream>

#include "platform/Keyboard.h"
#include "platform/Video.h"
#include "tests/support/VirtualFixture.h"

namespace {

TEST(KeyMatches, PairsDifferingOnlyInBitFive) {
  struct Case { uint8_t typed, expected; bool match; };
  const Case cases[] = {{'m', 'M', true}, {'M', 'm', true}, {'a', 'a', true}, {'a', 'b', false},
                        {13, '-', true},  {'-', 13, true},  {27, ';', true},  {8, '(', true},
                        {9, ')', true},   {0, ' ', true},   {' ', '-', false}, {'A', 'b', false},
                        {130, 162, true}, {' ', ' ', true}};
  for (const Case& c : cases)
    EXPECT_EQ(KeyMatches(c.typed, c.expected), c.match) << int(c.typed) << " vs " << int(c.expected);
}

class KeyboardTest : public VirtualTest {};

TEST_F(KeyboardTest, PollKeyAnswersZeroWithoutConsumingAndIdlesOnce) {
  OpenScreen();
  int64_t idles = VirtualIdleCount();
  EXPECT_EQ(PollKey(), 0);
  EXPECT_EQ(VirtualIdleCount(), idles + 1);
  VirtualType("ab");
  EXPECT_EQ(PollKey(), 'a');
  EXPECT_EQ(PollKey(), 'b');
  EXPECT_EQ(PollKey(), 0);
}

// The key that ends the poll's idle is the poll's answer, not the next
// poll's: the game judges it in the pass whose wait it ended.
TEST_F(KeyboardTest, KeyArrivingDuringThePollsIdleIsHandedOverAtOnce) {
  OpenScreen();
  VirtualAfter(1000, [] { VirtualType("k"); });
  int64_t idles = VirtualIdleCount();
  EXPECT_EQ(PollKey(), 'k');
  EXPECT_EQ(VirtualIdleCount(), idles + 1);
  EXPECT_EQ(KeyboardWaiting(), 0);
  VirtualAfter(1000, [] { VirtualType(std::string("\0H", 2)); });
  EXPECT_EQ(PollKey(), 0);  // a key without a code still reads as 0 first
  EXPECT_EQ(PollKey(), 'H');
  EXPECT_EQ(VirtualIdleCount(), idles + 2);
}

TEST_F(KeyboardTest, FunctionKeyGivesZeroThenItsScanCode) {
  OpenScreen();
  VirtualType(std::string("\0;", 2));
  EXPECT_EQ(PollKey(), 0);
  EXPECT_EQ(PollKey(), 59);
}

TEST_F(KeyboardTest, FlushKeysDiscardsTypeAhead) {
  OpenScreen();
  VirtualType("xyz");
  FlushKeys();
  EXPECT_EQ(PollKey(), 0);
}

TEST_F(KeyboardTest, AskYesNoIgnoresOtherKeysAndTheKeyTypedBefore) {
  OpenScreen();
  struct Case { std::string before, during; bool answer; };
  const Case cases[] = {{"y", "abn", false}, {"", "xY", true}, {"n", "\x1b q1y", true}, {"", "N", false}};
  for (const Case& c : cases) {
    VirtualType(c.before);
    VirtualTypeSlowly(c.during, 100000, 100000);
    bool answer = false;
    VirtualRunResult run = VirtualRun([&] { answer = AskYesNo(); });
    EXPECT_FALSE(run.exited);
    EXPECT_TRUE(run.failure.empty()) << run.failure;
    EXPECT_EQ(answer, c.answer) << c.during;
    FlushKeys();
  }
}

struct ConfirmCase {
  std::string keys;
  bool exits;
  bool answer;
};
void PrintTo(const ConfirmCase& c, std::ostream* out) { for (char k : c.keys) *out << int(k) << ' '; }


class ConfirmTest : public VirtualTest, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(ConfirmTest, AnswersOrQuits) {
  OpenScreen();
  VirtualType("y");  // typed before the prompt: flushed
  VirtualTypeSlowly(GetParam().keys, 50000, 50000);
  bool answer = false;
  VirtualRunResult run = VirtualRun([&] { answer = AskOkYesNoQuit(ShellVideoMode); });
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(run.exited, GetParam().exits);
  if (run.exited) {
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(VideoGetMode(), ShellVideoMode);
    EXPECT_EQ(VideoCursorStart & CursorHiddenBit, 0);
  } else {
    EXPECT_EQ(answer, GetParam().answer);
    EXPECT_EQ(VirtualScreenRow(17).substr(29, 17), "OK? (Yes/No/Quit)");
    EXPECT_EQ(VirtualAttributeAt(30, 17), 0x87);
    EXPECT_EQ(CurrentAttribute, 0x07);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, ConfirmTest,
                         ::testing::Values(ConfirmCase{"\ry", false, true}, ConfirmCase{"Y", false, true},
                                           ConfirmCase{" ", false, false}, ConfirmCase{"N", false, false},
                                           ConfirmCase{"x", false, false}, ConfirmCase{"\x1b", true, false},
                                           ConfirmCase{"q", true, false}, ConfirmCase{"Q", true, false},
                                           ConfirmCase{std::string("\0Q", 2), true, false}));

TEST_F(KeyboardTest, WaitKeyEchoesOneCharacterAtTheDisplayCursor) {
  OpenScreen();
  VirtualType("e");  // typed ahead: discarded
  GotoXY(1, 13);
  VirtualTypeSlowly("kz", 200000, 200000);
  VirtualRunResult run = VirtualRun([] { WaitKey(); });
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(VirtualScreenRow(13).substr(0, 2), "k ");
  EXPECT_EQ(VideoCursorColumn, 1);
}

TEST_F(KeyboardTest, CtrlCInWaitKeyEndsWith255) {
  OpenScreen();
  VirtualTypeSlowly("\x03", 100000, 0);
  VirtualRunResult run = VirtualRun([] { WaitKey(); });
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 255);
}

TEST_F(KeyboardTest, PollKeyHandsCtrlCOverAsCodeThree) {
  OpenScreen();
  VirtualType("\x03");
  EXPECT_EQ(PollKey(), 3);
}

TEST_F(KeyboardTest, UnansweredWaitFailsTheRunWithTheScreen) {
  OpenScreen();
  VirtualSetPatience(60 * 1000000);
  GotoXY(1, 1);
  WriteText("waiting here");
  VirtualRunResult run = VirtualRun([] { WaitKey(); });
  EXPECT_FALSE(run.exited);
  EXPECT_NE(run.failure.find("stuck"), std::string::npos);
  EXPECT_NE(run.failure.find("waiting here"), std::string::npos);
}

TEST_F(KeyboardTest, ReadLineEchoesEditsAndEnds) {
  OpenScreen();
  GotoXY(39, 13);
  VirtualTypeSlowly(std::string("bxo\b\bob\0;!\r", 11), 100000, 100000);
  String255 line;
  VirtualRunResult run = VirtualRun([&] { ReadLine(line); });
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(line.Str(), "bob!");
  EXPECT_EQ(VirtualScreenRow(13).substr(38, 6), "bob!  ");
  EXPECT_EQ(VideoCursorRow, 13);
  EXPECT_EQ(VideoCursorColumn, 0);
}

// Control codes never enter the line: Tab, Ctrl-A, Escape and a Delete
// that reached the queue as 127 are passed over.
TEST_F(KeyboardTest, ReadLineKeepsControlCodesOut) {
  OpenScreen();
  VirtualTypeSlowly("a\t\x01\x1b\x7f" "b\r", 100000, 100000);
  String255 line;
  VirtualRunResult run = VirtualRun([&] { ReadLine(line); });
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(line.Str(), "ab");
}

TEST_F(KeyboardTest, ReadLineDropsCharactersPastItsCapacity) {
  OpenScreen();
  VirtualTypeSlowly(std::string(300, 'a') + "\r", 1000, 1000);
  String255 line;
  VirtualRunResult run = VirtualRun([&] { ReadLine(line); });
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  EXPECT_EQ(line.length, 255);
}

TEST_F(KeyboardTest, CtrlCInReadLineEndsWith255) {
  OpenScreen();
  VirtualType("ab\x03");
  String255 line;
  VirtualRunResult run = VirtualRun([&] { ReadLine(line); });
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitCode, 255);
}

}  // namespace
