// The terminal handed back from a signal handler, when the program itself
// faulted: curses cannot be called there, so the bytes that leave the
// game's screen and the modes found at start are ready beforehand, and
// only write(2) and tcsetattr(3) are used.

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <signal.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>

#include "platform/real/Terminal.h"

static constexpr size_t BytesCapacity = 128;

static int Descriptor = -1;
static termios ShellModes{};
static bool ShellModesSaved = false;
static char Bytes[BytesCapacity];
static size_t ByteCount = 0;
static volatile sig_atomic_t Armed = 0;

void EmergencyHandBackSaveModes(int descriptor) {
  if (tcgetattr(descriptor, &ShellModes) != 0) return;
  Descriptor = descriptor;
  ShellModesSaved = true;
}

// Plain attributes, the cursor shown, the keypad back in its own mode and
// the normal screen; a capability the terminal lacks is left out.
void EmergencyHandBackArm() {
  ByteCount = 0;
  for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
    const char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) continue;
    size_t length = strlen(value);
    if (ByteCount + length > BytesCapacity) continue;
    memcpy(Bytes + ByteCount, value, length);
    ByteCount += length;
  }
  Armed = ShellModesSaved ? 1 : 0;
}

void EmergencyHandBackDisarm() { Armed = 0; }

void EmergencyHandBack() {
  if (Armed == 0) return;
  Armed = 0;
  for (size_t done = 0; done < ByteCount;) {
    ssize_t written = write(Descriptor, Bytes + done, ByteCount - done);
    if (written <= 0) break;
    done += static_cast<size_t>(written);
  }
  tcsetattr(Descriptor, TCSANOW, &ShellModes);
}
