// The real tone bridge through alsa-lib, without a sound card: the default
// device pointed at a file (a FIFO that this test reads, so the output is
// paced by the reader) or at a card that does not exist.  The square wave
// must come out at its pitch, and nothing but the probe's own lines may
// reach standard error.  In silence the stream must stop (nothing more is
// written), and a switch-on must reach the device at once.  On a device
// that takes samples as fast as they come, the writer keeps time itself.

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
#include <iterator>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sound/ToneRenderer.h"
#include "tests/support/Sanitizers.h"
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

// What reached the device, read by read, with the CLOCK_MONOTONIC time of
// each read.
struct TimedRead {
  long long at;   // nanoseconds
  size_t offset;  // samples before this read
  std::vector<int16_t> samples;
};

long long MonotonicNanos() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// Runs the tone probe's score between silences with the default device
// writing into the FIFO `fifo`; every read of the FIFO is kept with its time
// (at most `keep` samples of each), and the probe's standard error.
struct ScoreRun {
  std::vector<TimedRead> reads;
  std::string standardError;
  int exitCode = -1;
};

ScoreRun RunScore(const std::string& alsaConfig, const std::string& fifo, size_t keep) {
  ScoreRun run;
  std::ofstream("asound.conf") << alsaConfig;
  int audio = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  int input[2], error[2];
  if (audio < 0 || pipe(input) != 0 || pipe(error) != 0) return run;
  pid_t child = fork();
  if (child == 0) {
    dup2(input[0], 0);
    dup2(error[1], 2);
    close(input[1]);
    close(error[0]);
    setenv("ALSA_CONFIG_PATH", "asound.conf", 1);
    execl(KEYDASH_PROBE_DIR "/tone_probe", "tone_probe", "2712", "silences", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(input[0]);
  close(error[1]);
  size_t total = 0;
  long long quietSince = 0;  // when the score's last line (the click) was seen
  for (long long start = MonotonicNanos(); MonotonicNanos() - start < 10000000000LL;) {
    pollfd p[2] = {{audio, POLLIN, 0}, {error[0], POLLIN, 0}};
    poll(p, 2, 1);
    long long now = MonotonicNanos();
    static char buffer[1 << 16];
    if (p[0].revents & POLLIN) {
      ssize_t got = read(audio, buffer, sizeof buffer);
      if (got > 0) {
        TimedRead r{now, total, {}};
        size_t n = size_t(got) / 2;
        for (size_t i = 0; i < n && i < keep; ++i) {
          r.samples.push_back(int16_t(uint8_t(buffer[2 * i]) | uint8_t(buffer[2 * i + 1]) << 8));
        }
        total += n;
        run.reads.push_back(std::move(r));
      }
    }
    if (p[1].revents & (POLLIN | POLLHUP)) {
      ssize_t got = read(error[0], buffer, sizeof buffer);
      if (got > 0) run.standardError.append(buffer, size_t(got));
    }
    if (quietSince == 0 && run.standardError.find("click") != std::string::npos) quietSince = now;
    if (quietSince != 0 && now - quietSince > 400000000LL) break;
  }
  close(input[1]);
  int status = 0;
  for (int waited = 0; waitpid(child, &status, WNOHANG) == 0; ++waited) {
    if (waited == 10000) kill(child, SIGKILL);
    std::string discarded;
    ReadSome(audio, discarded, 0, 0);  // keeps the writer from blocking
    ReadSome(error[0], run.standardError, 4096, 1);
  }
  close(error[0]);
  close(audio);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

// The time the probe reported for a switching ("on", "off", "click"), 0 if none.
long long SwitchTime(const std::string& standardError, const std::string& what) {
  std::istringstream lines(standardError);
  std::string word;
  long long at = 0;
  while (lines >> word) {
    if (word == what && lines >> at) return at;
  }
  return 0;
}

// The first read at or after `from` that holds a sample other than 0.
const TimedRead* FirstSound(const std::vector<TimedRead>& reads, long long from) {
  for (const TimedRead& r : reads) {
    if (r.at < from) continue;
    for (int16_t s : r.samples) {
      if (s != 0) return &r;
    }
  }
  return nullptr;
}

// How far into the stream that starts with the first read at or after
// `from` its first sound lies, in samples; -1 when there is none.
long long SoundIntoStream(const std::vector<TimedRead>& reads, long long from) {
  long long streamStart = -1;
  for (const TimedRead& r : reads) {
    if (r.at < from) continue;
    if (streamStart < 0) streamStart = (long long)r.offset;
    for (size_t i = 0; i < r.samples.size(); ++i) {
      if (r.samples[i] != 0) return (long long)(r.offset + i) - streamStart;
    }
  }
  return -1;
}

// Samples that reached the device in the reads between two times.
size_t SamplesBetween(const std::vector<TimedRead>& reads, long long from, long long to) {
  size_t n = 0;
  for (size_t i = 0; i < reads.size(); ++i) {
    if (reads[i].at < from || reads[i].at >= to) continue;
    size_t next = i + 1 < reads.size() ? reads[i + 1].offset : reads[i].offset + reads[i].samples.size();
    n += next - reads[i].offset;
  }
  return n;
}

TEST(ToneBridge, SilenceStopsTheStreamAndASwitchOnReachesTheDeviceAtOnce) {
  TempDir dir;
  ASSERT_EQ(mkfifo("out.raw", 0600), 0);
  // Not paced by the device (the writer keeps time itself): a writer that
  // kept writing silence would go on filling the FIFO.
  std::string config = "pcm.!default {\n  type file\n  slave.pcm { type null }\n"
                       "  file \"" + dir.path + "/out.raw\"\n  format \"raw\"\n}\n";
  ScoreRun run = RunScore(config, "out.raw", ToneSampleRate);
  EXPECT_EQ(run.exitCode, 0);
  // The file plugin passes on what it is given once a buffer more has come
  // (20 ms: 960 samples), as a card would play it, and a writer that keeps
  // time itself refills half a buffer a wake (up to 10 ms more); the writer
  // must put a switch-on right behind the silence that starts the stream (a
  // buffer, the start of the stream itself) and no later than the next
  // period.
  constexpr long long PluginBuffer = 960, Period = 240;
  long long on = SwitchTime(run.standardError, "on");
  long long off = SwitchTime(run.standardError, "off");
  long long click = SwitchTime(run.standardError, "click");
  ASSERT_TRUE(on != 0 && off != 0 && click != 0) << run.standardError;
  constexpr long long Millis = 1000000;

  EXPECT_EQ(SamplesBetween(run.reads, 0, on), 0u) << "nothing is written before the first switch-on";

  const TimedRead* tone = FirstSound(run.reads, on);
  ASSERT_NE(tone, nullptr) << "the tone never reached the device";
  EXPECT_LE(tone->at - on, 40 * Millis) << "the tone reached the device late";
  EXPECT_LE(SoundIntoStream(run.reads, on), PluginBuffer + Period) << "the tone was written late";
  // The tone's wave from its first sample on, through the reads after it.
  std::vector<int16_t> wave;
  for (const TimedRead* r = tone; r != run.reads.data() + run.reads.size(); ++r) {
    wave.insert(wave.end(), r->samples.begin(), r->samples.end());
  }
  wave.erase(wave.begin(), std::find_if(wave.begin(), wave.end(), [](int16_t s) { return s != 0; }));
  // It ends where the silence begins (a sample at an edge may round to 0).
  std::vector<int16_t> silence(8, 0);
  wave.erase(std::search(wave.begin(), wave.end(), silence.begin(), silence.end()), wave.end());
  ASSERT_GT(wave.size(), size_t(ToneSampleRate / 100)) << "less than 10 ms of the tone in one piece";
  EXPECT_NEAR(MeasuredHz(wave), 440.0, 1.0);

  // Once the tone is over, the stream runs out and stops: nothing at all
  // reaches the device in the long silence after it.
  EXPECT_EQ(SamplesBetween(run.reads, off + 100 * Millis, click), 0u) << "the stream kept running in silence";

  // A click (on and off at once) after the silence, which is long enough
  // for the writer to have given up the stream's set-up, still reaches the
  // device at once and is heard for at least about 1 ms.  (On and off are two stores: a writer that looks
  // between them sounds whole periods, so only the least is certain here; the renderer's
  // own tests pin the click's length.)
  const TimedRead* heard = FirstSound(run.reads, click);
  ASSERT_NE(heard, nullptr) << "the click was lost";
  EXPECT_LE(heard->at - click, 30 * Millis);
  EXPECT_LE(SoundIntoStream(run.reads, click), PluginBuffer + Period) << "the click was written late";
  int sounding = 0;
  for (const TimedRead& r : run.reads) {
    if (r.at < click) continue;
    for (int16_t s : r.samples) sounding += s != 0;
  }
  EXPECT_GE(sounding, ToneClickSamples - 4);
  EXPECT_EQ(SamplesBetween(run.reads, click + 100 * Millis, MonotonicNanos()), 0u)
      << "the stream kept running after the click";
}

// Runs the probe's eight tones with the default device on ALSA's null device
// through the file plugin, which keeps a copy of every sample in out.raw.
struct TonesRun {
  std::vector<int16_t> samples;
  std::string standardError;
  int exitCode = -1;
};

TonesRun RunTones(const std::string& dir) {
  TonesRun run;
  std::ofstream("asound.conf") << "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \""
                               << dir << "/out.raw\"\n  format \"raw\"\n}\n";
  int error[2];
  if (pipe(error) != 0) return run;
  pid_t child = fork();
  if (child == 0) {
    int none = open("/dev/null", O_RDONLY);
    dup2(none, 0);
    dup2(error[1], 2);
    close(error[0]);
    setenv("ALSA_CONFIG_PATH", "asound.conf", 1);
    execl(KEYDASH_PROBE_DIR "/tone_probe", "tone_probe", "2712", "tones", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(error[1]);
  // The probe ends about 2.5 s after it started; killed if it hangs.
  for (long long start = MonotonicNanos(); ReadSome(error[0], run.standardError, 65536, 100);) {
    if (MonotonicNanos() - start > 20000000000LL) kill(child, SIGKILL);
  }
  close(error[0]);
  int status = 0;
  waitpid(child, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::ifstream file(dir + "/out.raw", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    run.samples.push_back(int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
  return run;
}

// The lengths in samples of the stretches of sound, each ended by 8 silent
// samples or more (a sample at an edge of the wave may round to 0).
std::vector<size_t> SoundLengths(const std::vector<int16_t>& samples) {
  std::vector<size_t> lengths;
  size_t start = 0, end = 0;
  bool inSound = false;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] != 0) {
      if (!inSound) start = i;
      inSound = true;
      end = i + 1;
    } else if (inSound && i - end >= 7) {
      lengths.push_back(end - start);
      inSound = false;
    }
  }
  if (inSound) lengths.push_back(end - start);
  return lengths;
}

// The null device takes every sample at once: a writer that wrote as fast
// as the device takes them would burn a core while a tone sounds, and its
// tones would come out as long as it managed to write in their time.
TEST(ToneBridge, OnADeviceWithoutPaceTheWriterKeepsTimeItself) {
  TempDir dir;
  TonesRun run = RunTones(dir.path);
  EXPECT_EQ(run.exitCode, 0);
  long long cpu = 0, wall = 0;
  size_t at = run.standardError.find("cpu ");
  ASSERT_NE(at, std::string::npos) << run.standardError;
  std::istringstream(run.standardError.substr(at + 4)) >> cpu >> std::ws;
  at = run.standardError.find("wall ", at);
  ASSERT_NE(at, std::string::npos) << run.standardError;
  std::istringstream(run.standardError.substr(at + 5)) >> wall;
  ASSERT_GT(wall, 1900000000LL);
  // Under the sanitizers every sample rendered costs several times as much;
  // a writer that spins takes more than half the wall time either way.
  EXPECT_LT(cpu, wall / (BuiltWithSanitizers ? 20 : 100)) << "the process's CPU time over two seconds of tones, in ns";

  // Every tone as long as the probe held the gate on (each edge lands on a
  // period of the device, 5 ms; one period more or less each).
  std::vector<long long> ons, offs;
  std::istringstream lines(run.standardError);
  std::string word;
  for (long long time; lines >> word;) {
    if ((word == "on" || word == "off") && lines >> time) (word == "on" ? ons : offs).push_back(time);
  }
  ASSERT_EQ(ons.size(), 8u);
  ASSERT_EQ(offs.size(), 8u);
  std::vector<size_t> lengths = SoundLengths(run.samples);
  ASSERT_EQ(lengths.size(), 8u) << "the tones, apart";
  for (size_t i = 0; i < lengths.size(); ++i) {
    double heldMillis = double(offs[i] - ons[i]) / 1e6;
    double soundMillis = double(lengths[i]) * 1000.0 / ToneSampleRate;
    EXPECT_NEAR(soundMillis, heldMillis, 12.0) << "tone " << i;
  }
}

}  // namespace
