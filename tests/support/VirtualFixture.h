#pragma once
// A fresh virtual machine for every test: blank video memory, virtual time
// at 2026-06-15 12:00:00, empty keyboard, and the start-up globals back to
// their defaults with the 80x25 screen open.

#include <gtest/gtest.h>

#include "app/Options.h"
#include "console/TextScreen.h"
#include "game/GameLoop.h"
#include "platform/Video.h"
#include "platform/virtual/Virtual.h"

class VirtualTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VirtualReset();
    SoundOn = true;
    MonoDisplay = false;
    NameArgCount = 0;
    TypedName.length = 0;
    SavedVideoMode = ShellVideoMode;
    CurrentColumn = 0;
    CurrentRow = 0;
    CurrentAttribute = 0;
  }
  // The screen as start-up leaves it: mode 3, cursor hidden, cleared.
  static void OpenScreen() {
    SetVideoMode(TextVideoMode);
    SetCursorVisible(false);
    ClearScreen();
  }
};
