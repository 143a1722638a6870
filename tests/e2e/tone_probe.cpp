// Tone probe: the real tone bridge on its own.  Sets the divisor and the
// gate, starts the sound, writes "started" to standard error at once, and
// keeps sounding until standard input ends; then stops the sound and writes
// "stopped".  The tone bridge's end-to-end test points ALSA at a file or at
// no device and checks what comes out and that nothing else reaches fd 2.
//
// With "silences", the probe starts with the speaker off and plays a short
// score between long silences instead, writing each switching with its
// CLOCK_MONOTONIC time in nanoseconds ("on T", "off T", "click T"), so that
// the test can tell when each part should reach the device:
//   0.2 s off (the stream still set up), a tone of 50 ms, 1.5 s off (long
//   enough for the writer to give up the set-up), a click (on and off at
//   once), 0.5 s off.
//
// With "tones", the probe waits 0.3 s with the speaker off (the device
// opens), then plays eight tones of 150 ms with 100 ms of silence after
// each, and writes the process's CPU time and the wall time of those two
// seconds ("cpu NS wall NS").
//
//   tone_probe DIVISOR [silences|tones]

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Tone.h"

static long long MonotonicNanos() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Switch the gate and report the moment.
static void Switch(const char* what, bool on) {
  long long at = MonotonicNanos();
  ToneSetGate(on);
  std::fprintf(stderr, "%s %lld\n", what, at);
}

static void PlayScoreBetweenSilences() {
  usleep(200000);
  Switch("on", true);
  usleep(50000);
  Switch("off", false);
  usleep(1500000);
  long long at = MonotonicNanos();
  ToneSetGate(true);
  ToneSetGate(false);
  std::fprintf(stderr, "click %lld\n", at);
  usleep(500000);
}

static long long CpuNanos() {
  timespec used;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return used.tv_sec * 1000000000LL + used.tv_nsec;
}

static void PlayTones() {
  usleep(300000);
  long long cpu = CpuNanos();
  long long wall = MonotonicNanos();
  for (int tone = 0; tone < 8; ++tone) {
    Switch("on", true);
    usleep(150000);
    Switch("off", false);
    usleep(100000);
  }
  std::fprintf(stderr, "cpu %lld wall %lld\n", CpuNanos() - cpu, MonotonicNanos() - wall);
}

int main(int argc, char** argv) {
  bool silences = argc == 3 && std::strcmp(argv[2], "silences") == 0;
  bool tones = argc == 3 && std::strcmp(argv[2], "tones") == 0;
  if (argc != 2 && !silences && !tones) {
    std::fprintf(stderr, "usage: tone_probe DIVISOR [silences|tones]\n");
    return 2;
  }
  ToneSetDivisor(static_cast<uint16_t>(std::atoi(argv[1])));
  ToneSetGate(argc == 2);
  ToneStart();
  std::fprintf(stderr, "started\n");
  if (silences) PlayScoreBetweenSilences();
  if (tones) PlayTones();
  char buffer[64];
  while (read(0, buffer, sizeof buffer) > 0) {
  }
  ToneStop();
  std::fprintf(stderr, "stopped\n");
  return 0;
}
