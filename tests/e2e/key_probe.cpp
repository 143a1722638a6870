// Key probe: opens the screen on the real bridges and shows every code the
// keyboard bridge queues, one line each, also in a log file when one is
// named.  Ends with exit code 0 on the code of "z" (which no key without a
// character code produces as its scan code).  The key end-to-end test drives
// it through tmux.
//
//   key_probe [log-file]

#include <cstdio>
#include <string>

#include "platform/Idle.h"
#include "platform/Keyboard.h"
#include "platform/Process.h"
#include "platform/Video.h"

static constexpr uint8_t EndCode = 'z';

// A text from the start of a row in light grey.
static void WriteRow(int row, const std::string& text) {
  VideoWriteString(row, 0, 0x07, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
}

// Shows and logs every code until the end code arrives.
int main(int argc, char** argv) {
  ProcessInstallSignalHandlers();
  FILE* log = nullptr;
  if (argc > 1) {
    log = std::fopen(argv[1], "w");
    if (log == nullptr) {
      std::perror(argv[1]);
      return 2;
    }
  }
  VideoSetMode(TextVideoMode);
  VideoSetCursorShape(DefaultCursorStart | CursorHiddenBit, DefaultCursorEnd);
  WriteRow(0, "KEY PROBE READY: type keys, z ends");
  int row = 2;
  int column = 0;
  for (;;) {
    Idle();
    while (KeyboardWaiting() > 0) {
      uint8_t code = KeyboardTake();
      std::string text = std::to_string(code);
      if (log != nullptr) {
        std::fprintf(log, "%d\n", code);
        std::fflush(log);
      }
      if (column + 4 > VideoColumns) {
        column = 0;
        row = row < VideoRows - 2 ? row + 1 : 2;
      }
      VideoWriteString(row, column, 0x07, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
      column += 4;
      if (code == EndCode) {
        if (log != nullptr) std::fclose(log);
        ProcessExit(0);
      }
    }
  }
}
