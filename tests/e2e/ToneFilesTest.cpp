// The sound thread never keeps a file of the game open: a lock taken and
// released right after the sound starts is free for the next player at once.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TmuxSession.h"
#include "tests/support/TempDir.h"

namespace {

TEST(ToneFiles, FileClosedAfterTheSoundStartsIsNotHeldOpen) {
  TempDir dir;
  // No audio device: the sound thread starts, finds none and ends.
  std::string output = CommandOutput("env ALSA_CARD=keydash-none " + ShellQuote(KEYDASH_PROBE_DIR "/lock_probe") +
                                     " keydash.mem 40 2>/dev/null");
  EXPECT_EQ(output, "held 0\n");
}

}  // namespace
