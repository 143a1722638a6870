// The real game with sound on and no audio device (an ALSA configuration
// whose default device is a card that is not there): it plays silently and,
// once the terminal is handed back, says why on standard error, once for the
// whole run.  With -s nothing is said.  In an ssh session the device is not
// even opened (ALSA's reason would replace the line) and the game says so
// instead; KEYDASH_SOUND=on is shown in virtual time (CommandLineTest).

#include <gtest/gtest.h>
#include <time.h>

#include <fstream>
#include <string>

#include "tests/support/TmuxSession.h"
#include "tests/support/TempDir.h"

namespace {

// About noon in the game's time zone: a game started at or after 23:58:00
// ends the program by design.
std::string NoonTimeZone() {
  time_t now = time(nullptr);
  tm utc{};
  gmtime_r(&now, &utc);
  return "KDT" + std::to_string(utc.tm_hour - 12);  // POSIX TZ counts hours west; its name needs three letters
}

struct SoundlessRun {
  const char* environment;  // variables of the session besides the terminal's
  const char* arguments;  // options and the player's name
  int games;              // games played, each ended by Escape
  const char* standardError;
};

class SoundNotice : public ::testing::TestWithParam<SoundlessRun> {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  }
  TempDir dir;
};

TEST_P(SoundNotice, IsToldOnceAfterTheHandBack) {
  const SoundlessRun& run = GetParam();
  std::ofstream(dir.path + "/asound.conf") << "pcm.!default { type hw card 7 }\n";
  std::string game = "env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=" + NoonTimeZone() +
                     " ALSA_CONFIG_PATH=" + ShellQuote(dir.path + "/asound.conf") + " " + run.environment + " " +
                     ShellQuote(KEYDASH_BINARY) + " " + run.arguments + " 2>" + ShellQuote(dir.path + "/error.txt");
  TmuxSession tmux(dir.path);
  ASSERT_TRUE(tmux.Start(80, 25, "cd " + ShellQuote(dir.path) + " && " + game));
  for (int played = 0; played < run.games; ++played) {
    if (played > 0) tmux.SendKeys("y");
    // The first pass of the game: the marker under the line's first character.
    ASSERT_TRUE(WaitUntil([&] { return tmux.CaptureText().find("\n_") != std::string::npos; }, 15))
        << tmux.CaptureText();
    tmux.SendKeys("Escape");
    ASSERT_TRUE(tmux.WaitForText("Try again? (Y/N)", 8)) << tmux.CaptureText();
    EXPECT_EQ(tmux.CaptureText().find("no sound"), std::string::npos) << "not on the game's screen";
  }
  tmux.SendKeys("n");
  ASSERT_TRUE(tmux.WaitForText("RANKING")) << tmux.CaptureText();
  tmux.SendKeys("x");
  EXPECT_EQ(tmux.WaitForExitStatus(), 0);
  EXPECT_EQ(ReadWholeFile(dir.path + "/error.txt"), run.standardError);
}

INSTANTIATE_TEST_SUITE_P(
    SoundOnOrOff, SoundNotice,
    ::testing::Values(SoundlessRun{"", "hushed", 2, "keydash: no sound: No such file or directory\n"},
                      SoundlessRun{"", "-s silent", 1, ""},
                      SoundlessRun{"SSH_CONNECTION='10.0.0.2 50022 10.0.0.1 22'", "remote", 1,
                                    "keydash: no sound: the game runs over ssh (KEYDASH_SOUND=on plays it on this "
                                    "host's sound card)\n"}));

}  // namespace
