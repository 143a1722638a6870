// Fault probe: the game's screen opened as start-up opens it, then a fault
// of the program itself, for the test that the terminal is handed back even
// then.  "abort" calls abort(); "segv" writes to address 8.
//
//   fault_probe abort|segv

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/Idle.h"
#include "platform/Process.h"
#include "platform/Video.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  ProcessInstallSignalHandlers();
  VideoSetMode(TextVideoMode);
  static const uint8_t Text[] = "FAULT PROBE";
  VideoWriteString(0, 0, 0x07, Text, 11);
  for (int i = 0; i < 10; ++i) Idle();  // the screen is shown
  if (std::strcmp(argv[1], "abort") == 0) std::abort();
  // The address (8) comes from the argument count, so no compiler sees the
  // fault coming.
  volatile int* address = reinterpret_cast<volatile int*>(static_cast<uintptr_t>(argc) * 4);
  *address = 1;
  return 0;
}
