// Tone probe: the real tone bridge on its own.  Sets the divisor and the
// gate, starts the sound, writes "started" to standard error at once, and
// keeps sounding until standard input ends; then stops the sound and writes
// "stopped".  The tone bridge's end-to-end test points ALSA at a file or at
// no device and checks what comes out and that nothing else reaches fd 2.
//
//   tone_probe DIVISOR

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Tone.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tone_probe DIVISOR\n");
    return 2;
  }
  ToneSetDivisor(static_cast<uint16_t>(std::atoi(argv[1])));
  ToneSetGate(true);
  ToneStart();
  std::fprintf(stderr, "started\n");
  char buffer[64];
  while (read(0, buffer, sizeof buffer) > 0) {
  }
  ToneStop();
  std::fprintf(stderr, "stopped\n");
  return 0;
}
