// The real tone bridge through alsa-lib, without a sound card: the default
// device pointed at a file (a FIFO that this test reads, so the output is
// paced by the reader) or at a card that does not exist.  The square wave
// must come out at its pitch, and nothing but the probe's own lines may
// reach standard error.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ToneRenderer.h"
#include "tests/support/TempDir.h"

namespace {

struct ProbeRun {
  std::vector<int16_t> samples;  // what the device received, at most `wanted`
  std::string standardError;
  int exitCode = -1;
};

// Reads what is waiting on `fd` into `out` (at most `limit` bytes in all),
// waiting up to `millis` for the first byte; false at the end of the data.
bool ReadSome(int fd, std::string& out, size_t limit, int millis) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, millis) <= 0) return true;
  char buffer[65536];
  ssize_t got = read(fd, buffer, sizeof buffer);
  if (got <= 0) return got < 0;
  if (out.size() < limit) out.append(buffer, std::min(size_t(got), limit - out.size()));
  return true;
}

// Runs the tone probe with ALSA configured by `alsaConfig`; reads `wanted`
// samples from `fifo` (if not empty), then ends the probe's input.
ProbeRun RunProbe(const std::string& alsaConfig, const std::string& fifo, size_t wanted) {
  ProbeRun run;
  std::string configPath = "asound.conf";
  std::ofstream(configPath) << alsaConfig;
  int audio = fifo.empty() ? -1 : open(fifo.c_str(), O_RDWR | O_NONBLOCK);  // never sees EOF
  int input[2], error[2];
  if (pipe(input) != 0 || pipe(error) != 0) return run;
  pid_t child = fork();
  if (child == 0) {
    dup2(input[0], 0);
    dup2(error[1], 2);
    close(input[1]);
    close(error[0]);
    setenv("ALSA_CONFIG_PATH", configPath.c_str(), 1);
    execl(KEYDASH_PROBE_DIR "/tone_probe", "tone_probe", "2712", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(input[0]);
  close(error[1]);
  std::string bytes, errorText;
  size_t limit = wanted * 2;
  for (int i = 0; audio >= 0 && bytes.size() < limit && i < 5000; ++i) ReadSome(audio, bytes, limit, 1);
  close(input[1]);
  // Drain the device and fd 2 until the probe has stopped the sound and
  // ended (killed if it hangs).
  int status = 0;
  for (int waited = 0; waitpid(child, &status, WNOHANG) == 0; ++waited) {
    if (waited == 10000) kill(child, SIGKILL);
    if (audio >= 0) ReadSome(audio, bytes, limit, 0);
    ReadSome(error[0], errorText, 4096, 1);
  }
  fcntl(error[0], F_SETFL, O_NONBLOCK);
  char rest[4096];
  for (ssize_t got; (got = read(error[0], rest, sizeof rest)) > 0;) errorText.append(rest, size_t(got));
  close(error[0]);
  if (audio >= 0) close(audio);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.standardError = errorText;
  run.samples.resize(bytes.size() / 2);
  for (size_t i = 0; i < run.samples.size(); ++i) {
    run.samples[i] = int16_t(uint8_t(bytes[2 * i]) | uint8_t(bytes[2 * i + 1]) << 8);
  }
  return run;
}

// Frequency from the first and last rising zero crossings.
double MeasuredHz(const std::vector<int16_t>& wave) {
  std::vector<double> rises;
  for (size_t i = 1; i < wave.size(); ++i) {
    if (wave[i - 1] < 0 && wave[i] >= 0) rises.push_back(i - 1 + double(-wave[i - 1]) / (wave[i] - wave[i - 1]));
  }
  if (rises.size() < 2) return 0.0;
  return (rises.size() - 1) * double(ToneSampleRate) / (rises.back() - rises.front());
}

TEST(ToneBridge, DefaultDeviceReceivesTheSquareWaveAndStandardErrorStaysClean) {
  TempDir dir;
  ASSERT_EQ(mkfifo("out.raw", 0600), 0);
  // The file plugin pipes the stream through a command that, like the
  // plugins of sound servers, also talks on its standard error.
  std::string config = "pcm.!default {\n  type file\n  slave.pcm { type null }\n"
                       "  file \"|echo plugin chatter >&2; exec cat > '" + dir.path + "/out.raw'\"\n"
                       "  format \"raw\"\n}\n";
  ProbeRun run = RunProbe(config, "out.raw", ToneSampleRate);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardError, "started\nstopped\n");
  ASSERT_EQ(run.samples.size(), size_t(ToneSampleRate)) << "one second reached the device";
  EXPECT_NEAR(MeasuredHz(run.samples), 440.0, 0.5);
  int peak = 0;
  for (int16_t s : run.samples) peak = std::max(peak, std::abs(int(s)));
  EXPECT_GT(peak, ToneAmplitude / 2);
  EXPECT_LE(peak, ToneAmplitude * 11 / 10);
}

TEST(ToneBridge, WithoutADeviceTheProbeRunsSilentlyAndQuietly) {
  TempDir dir;
  // A card that does not exist: alsa-lib would report it on fd 2.
  ProbeRun run = RunProbe("pcm.!default { type hw card \"nosuch\" }\n", "", 0);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.standardError, "started\nstopped\n");
}

}  // namespace
