#include "app/PlayFlow.h"

#include "app/Exit.h"
#include "app/Options.h"
#include "console/Keyboard.h"
#include "console/TextScreen.h"
#include "console/TitleScreen.h"

void RunPlayFlow() {
  ClearScreen();
  ShowTitleScreen();
  WaitKey();
  ProgramExit(SavedVideoMode, 0);
}
