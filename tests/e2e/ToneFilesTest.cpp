// The tone player never keeps a file of the game open: a lock taken and
// released right after the sound starts is free for the next player at once.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/TmuxSession.h"
#include "tests/support/TempDir.h"

namespace {

TEST(ToneFiles, FileClosedAfterTheSoundStartsIsNotHeldOpen) {
  TempDir dir;
  // ALSA's null device: the tone player stays until the probe stops the
  // sound, well after the file's close.
  std::ofstream("asound.conf") << "pcm.!default { type null }\n";
  std::string output = CommandOutput("env ALSA_CONFIG_PATH=asound.conf " + ShellQuote(KEYDASH_PROBE_DIR "/lock_probe") +
                                     " keydash.mem 40 2>/dev/null");
  EXPECT_EQ(output, "held 0\n");
}

}  // namespace
