#pragma once
// The steps of a real game in tmux that many end-to-end tests share: the
// wait for the first pass, and the end of a session by Escape through the
// ranking.

#include <gtest/gtest.h>

#include "tests/support/Screen.h"
#include "tests/support/TmuxSession.h"

// Waits for the first pass of the game: the marker under the line's first
// character (keys typed before it are flushed with the countdown).
inline bool WaitForPlay(const TmuxSession& tmux) {
  return WaitUntil(
      [&] { return TextLine(tmux.CaptureText(), 12).rfind("_", 0) == 0 && !TextLine(tmux.CaptureText(), 11).empty(); },
      15);
}

// Escape in a game, N to "Try again? (Y/N)", a key on the ranking: the
// game ends with status 0.  Call it under ASSERT_NO_FATAL_FAILURE where
// the test may not go on without it.
inline void EndGameByEscape(TmuxSession& tmux) {
  tmux.SendKeys("Escape");
  ASSERT_TRUE(tmux.WaitForText("Try again? (Y/N)", 8)) << tmux.CaptureText();
  tmux.SendKeys("n");
  ASSERT_TRUE(tmux.WaitForText("RANKING")) << tmux.CaptureText();
  tmux.SendKeys("x");
  EXPECT_EQ(tmux.WaitForExitStatus(), 0);
}
