#include "platform/Exit.h"

#include <cstdio>

#include "platform/Presenter.h"
#include "platform/Process.h"
#include "platform/Tone.h"
#include "platform/Video.h"

const char* RunTimeErrorPrefix = "";

void ProgramExit(uint8_t mode, int exitCode) {
  VideoSetMode(mode);
  VideoSetCursorVisible(true);
  ProcessExit(exitCode);
}

// On the PC the report was left on the game's screen; here the terminal is
// handed back first, so the message stays readable in the shell.
void RunTimeErrorReport(int errorNumber, uint16_t segment, uint16_t offset) {
  ToneStop();
  PresenterClose();
  char text[96];
  std::snprintf(text, sizeof text, "%sRuntime error %03d at %04X:%04X.\n", RunTimeErrorPrefix, errorNumber, segment,
                offset);
  ProcessWriteStandardError(text);
  ProcessExit(errorNumber);
}
