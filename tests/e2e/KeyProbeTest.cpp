// Keys typed in a real terminal reach the type-ahead queue as the PC
// keyboard delivers them: the key probe runs on the real keyboard bridge in
// tmux and logs every code it receives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TmuxSession.h"
#include "tests/support/TempDir.h"

namespace {

struct TypedKey {
  const char* tmuxKeys;  // send-keys arguments, sent at once
  std::vector<int> codes;
};

// The keys and the codes each must give.  Keys sent together arrive in one
// read, as a key typed right behind an Escape does.
const std::vector<TypedKey> Keys = {
    {"F1", {0, 59}},          {"Up", {0, 72}},     {"NPage", {0, 81}},      {"Escape", {27}},
    {"C-c", {3}},             {"'é'", {130}},      {"Home", {0, 71}},       {"F12", {0, 134}},
    {"S-F1", {0, 84}},        {"BTab", {0, 15}},   {"DC", {0, 83}},         {"Enter", {13}},
    {"BSpace", {8}},          {"Tab", {9}},        {"'€'", {}},             {"A", {65}},
    {"S-Left", {0, 75}},      {"S-Up", {0, 72}},   {"C-Right", {0, 77}},
    {"Escape F1", {27, 0, 59}}, {"Escape Escape", {27, 27}},
    // Alt with a letter or digit is Escape and the key at once: the PC's key
    // without a code, never the Escape key; with another key, nothing.
    {"M-x", {0, 45}},         {"M-Q", {0, 16}},    {"M-m", {0, 50}},        {"M-1", {0, 120}},
    {"M-0", {0, 129}},        {"M-=", {0, 131}},   {"M-,", {}},             {"M-n", {0, 49}},
    // a control sequence of no key, longer than any key's, swallowed whole
    {"-H 1b 5b 31 3b 32 3b 33 3b 34 3b 35 3b 36 3b 37 3b 38 3b 39 3b 31 30 3b 31 31 6d", {}},
    {"-H 1b 5b 3f 31 30 30 34 3b 31 30 30 30 3b 31 30 30 36 3b 32 30 30 34 3b 39 39 39 39 24 79", {}},
    // terminal reports: a colour query's answer (OSC), a setting's (DCS), a
    // mouse click (X10), then a key that must arrive as itself
    {"-H 1b 5d 31 31 3b 72 67 62 3a 30 30 30 30 2f 30 30 30 30 2f 30 30 30 30 07", {}},
    {"-H 1b 50 31 24 72 30 6d 1b 5c", {}},
    {"-H 1b 5b 4d 20 21 21", {}},
    {"a", {'a'}},
};

std::vector<int> LoggedCodes(const std::string& path) {
  std::vector<int> codes;
  std::string text = ReadWholeFile(path);
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    codes.push_back(std::stoi(text.substr(start, end - start)));
  return codes;
}

// The terminal descriptions to type under: the right one inside tmux, and
// wrong ones whose keys arrive partly as raw escape sequences.
class KeyProbe : public ::testing::TestWithParam<const char*> {};

TEST_P(KeyProbe, KeysArriveAsTheirPcCodes) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  std::string log = dir.path + "/keys.log";
  TmuxSession tmux(dir.path);
  std::string command = std::string("env TERM=") + GetParam() + " LANG=C.UTF-8 LC_ALL=C.UTF-8 " +
                        ShellQuote(std::string(KEYDASH_PROBE_DIR) + "/key_probe") + " " + ShellQuote(log);
  ASSERT_TRUE(tmux.Start(80, 25, command));
  ASSERT_TRUE(tmux.WaitForText("KEY PROBE READY")) << tmux.CaptureText();

  std::vector<int> expected;
  for (const TypedKey& key : Keys) {
    tmux.SendKeys(key.tmuxKeys);
    expected.insert(expected.end(), key.codes.begin(), key.codes.end());
    // A key that gives no code is checked by the next one arriving alone.
    if (key.codes.empty()) continue;
    EXPECT_TRUE(WaitUntil([&] { return LoggedCodes(log).size() >= expected.size(); }))
        << "after " << key.tmuxKeys;
    EXPECT_EQ(LoggedCodes(log), expected) << "after " << key.tmuxKeys;
  }
  tmux.SendKeys("z");
  EXPECT_EQ(tmux.WaitForExitStatus(), 0) << tmux.CaptureText();
  expected.push_back('z');
  EXPECT_EQ(LoggedCodes(log), expected);
}

INSTANTIATE_TEST_SUITE_P(Terminals, KeyProbe, ::testing::Values("screen", "xterm-256color", "vt100", "linux"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
