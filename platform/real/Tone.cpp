// The tone generator on the sound card.  The game sets the divisor and the
// gate (plain atomic stores, as quick as the port writes they stand for); a
// writer thread, which plays the part of the timer chip running on its own,
// opens the "default" ALSA playback stream and renders the square wave from
// that state one period at a time.  Once the speaker has been off long
// enough for the stream to hold nothing but silence, the writer stops the
// stream and sleeps until the next switch-on, so that a silent game costs
// nothing; after half a second more of silence it also gives up the
// stream's set-up, so that the sound server may rest too (JACK serves every
// client that is set up at every cycle, started or not).  The writer keeps
// time itself as well: it never gets more than a buffer ahead of the wall
// clock, so a device that takes everything at once (ALSA's null device, a
// file) costs no more than a paced one.  Without an audio device the thread
// ends and the game goes on silent, and the reason is told once the terminal
// is handed back; nothing the game waits for depends on it.

#include "platform/Tone.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <linux/futex.h>
#include <sched.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <ctime>

#include <string>

#include "platform/Process.h"
#include "platform/real/MonotonicClock.h"
#include "platform/sound/ToneRenderer.h"

constexpr unsigned LatencyMicros = 20000;  // ALSA buffer: edges heard within 20 ms
constexpr int MaxPeriodFrames = 4096;      // the writer's render buffer
constexpr int WaitMillis = 100;            // longest wait before the stop flag is seen again
constexpr long StopPatienceMillis = 500;   // how long ToneStop waits for the writer
constexpr long ReleaseAfterMillis = 500;   // silence after the stop before the set-up is given up

static std::atomic<uint16_t> Divisor{0};
static std::atomic<bool> Gate{false};
static std::atomic<uint32_t> GateOnEvents{0};
static std::atomic<uint16_t> GateOnDivisor{0};  // the divisor when the gate last went on
static std::atomic<bool> StopRequested{false};
static std::atomic<int> SavedStandardError{-1};  // the process's fd 2, while /dev/null stands in
static std::atomic<bool> WriterTableReady{false};  // the writer has its own descriptor table
static std::atomic<int> OpenError{0};  // why the device could not be opened (an ALSA error), or 0
static pthread_t Writer;
static bool WriterStarted = false;

// alsa-lib's error reports go nowhere: the screen belongs to the game.
static void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Point fd 2 at /dev/null for the audio libraries, whose plugins (for
// PipeWire, PulseAudio or JACK) print there, also from threads of their own.
// The writer first takes a private descriptor table, so that only it and the
// threads it starts write into /dev/null, while the game's fd 2 stays the
// terminal's for the run-time error report.  Where that is refused, fd 2 of
// the whole process is silenced only while the device opens (the real one
// kept aside).
//
// The private table is a copy of the process's at that moment: a file open
// in it would stay open (and an flock on it held) for as long as the writer
// runs.  So ToneStart waits until the copy is made, before the game opens
// any file of its own, and the writer closes every copy it does not need.
static void SilenceStandardError() {
  bool privateTable = unshare(CLONE_FILES) == 0;
  if (privateTable) close_range(3, ~0U, 0);
  WriterTableReady.store(true);
  WriterTableReady.notify_all();
  int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (devNull < 0) return;
  int saved = privateTable ? -1 : fcntl(2, F_DUPFD_CLOEXEC, 3);
  if ((privateTable || saved >= 0) && dup2(devNull, 2) >= 0) SavedStandardError.store(saved);
  else if (saved >= 0) close(saved);
  close(devNull);
}

// Give the process its fd 2 back (whichever of the writer and ToneStop
// comes first).
static void RestoreStandardError() {
  int saved = SavedStandardError.exchange(-1);
  if (saved < 0) return;
  dup2(saved, 2);
  close(saved);
}

// The open playback stream and the sizes the device chose.
struct Stream {
  snd_pcm_t* pcm = nullptr;
  int frames = 0;        // one render: the device's period (at most MaxPeriodFrames)
  int startFrames = 0;   // what starts the stream: its whole buffer in periods
  int bufferFrames = 0;  // what the device holds when full
  int64_t startNanos = 0;    // CLOCK_MONOTONIC when the stream last started
  int64_t framesWritten = 0; // frames written since then
};

static int64_t MonotonicMillis() { return MonotonicNanos() / 1000000; }

// The wall clock's count of frames played since the stream started.
static int64_t FramesByWallClock(const Stream& stream, int64_t nanos) {
  return (nanos - stream.startNanos) * ToneSampleRate / 1000000000;
}

// The stream starts now, with nothing written.
static void StartWallClock(Stream& stream) {
  stream.startNanos = MonotonicNanos();
  stream.framesWritten = 0;
}

// Sleeps while what has been written is more than a buffer ahead of the wall
// clock: a device that takes samples as fast as they come (null, a file, a
// plugin without a clock) is then fed as a paced one would take them.  The
// sleep lasts until half the buffer has played, so that each wake writes
// the periods of half a buffer: half as many wakes as one a period.  A paced
// device never lets the writer get that far ahead (its room comes a period
// at a time, as it plays), so this costs it nothing.
static void PaceToWallClock(const Stream& stream) {
  if (stream.framesWritten - stream.bufferFrames <= FramesByWallClock(stream, MonotonicNanos())) return;
  int64_t ahead = stream.framesWritten - stream.bufferFrames / 2;
  int64_t due = stream.startNanos + (ahead * 1000000000 + ToneSampleRate - 1) / ToneSampleRate;
  timespec until{time_t(due / 1000000000), long(due % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

// A full device paces itself: the wall clock is moved on to what it has
// played, so that a card whose clock runs a little fast is not held back by
// ours.
static void FollowFullDevice(Stream& stream) {
  int64_t played = stream.framesWritten - stream.bufferFrames;
  int64_t now = MonotonicNanos();
  if (played > FramesByWallClock(stream, now)) stream.startNanos = now - played * 1000000000 / ToneSampleRate;
}

// Set the stream up: S16_LE mono 48000 Hz, the sizes the device chose.  The
// stream starts by itself once its buffer is full (snd_pcm_set_params sets
// the start threshold so), and from then on the writer renders a period
// whenever there is room for one, so that every switching waits about a
// buffer before it is heard.  Also after the set-up was given up.  0, or
// ALSA's (negative) error.
static int ConfigureDevice(Stream& stream) {
  snd_pcm_uframes_t bufferSize = 0, periodSize = 0;
  int error = snd_pcm_set_params(stream.pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                 ToneSampleRate, 1, LatencyMicros);
  if (error == 0) error = snd_pcm_get_params(stream.pcm, &bufferSize, &periodSize);
  if (error == 0 && periodSize == 0) error = -EINVAL;
  if (error < 0) return error;
  stream.frames = periodSize < MaxPeriodFrames ? int(periodSize) : MaxPeriodFrames;
  stream.startFrames = int(bufferSize / periodSize) * int(periodSize);
  stream.bufferFrames = int(bufferSize);
  return 0;
}

// Open the default playback stream and set it up; false when there is no
// audio device, with ALSA's reason kept in OpenError.
static bool OpenDevice(Stream& stream) {
  snd_lib_error_set_handler(QuietAlsaError);
  int error = snd_pcm_open(&stream.pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (error < 0) {
    OpenError.store(error);
    return false;
  }
  error = ConfigureDevice(stream);
  if (error == 0) return true;
  OpenError.store(error);
  snd_pcm_close(stream.pcm);
  stream.pcm = nullptr;
  return false;
}

// Write one rendered period, waiting for the wall clock and for room; false
// when the stream has failed beyond recovery.
static bool WritePeriod(Stream& stream, const int16_t* samples, int frames) {
  PaceToWallClock(stream);
  int done = 0;
  while (done < frames && !StopRequested.load()) {
    snd_pcm_sframes_t n = snd_pcm_writei(stream.pcm, samples + done, frames - done);
    if (n == -EAGAIN) {
      FollowFullDevice(stream);
      int ready = snd_pcm_wait(stream.pcm, WaitMillis);
      if (ready < 0 && snd_pcm_recover(stream.pcm, ready, 1) < 0) return false;
    } else if (n < 0) {
      if (snd_pcm_recover(stream.pcm, int(n), 1) < 0) return false;
    } else {
      done += int(n);
      stream.framesWritten += n;
    }
  }
  return true;
}

// Write `frames` frames of silence.
static bool WriteSilence(Stream& stream, int frames) {
  int16_t zeros[MaxPeriodFrames] = {};
  for (int done = 0; done < frames; done += stream.frames) {
    if (!WritePeriod(stream, zeros, std::min(stream.frames, frames - done))) return false;
  }
  return true;
}

// The gate-on count is the futex word the writer sleeps on: a sleep that
// can also end after a while, which std::atomic's wait cannot.
static_assert(sizeof(GateOnEvents) == sizeof(uint32_t));
static uint32_t* GateOnWord() { return reinterpret_cast<uint32_t*>(&GateOnEvents); }

// Wake the writer if it sleeps.
static void WakeWriter() {
  syscall(SYS_futex, GateOnWord(), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

// Sleep until the gate goes on (the gate-on count moves past `seen`) or
// ToneStop, which moves the count on too; with a timeout, at most that long.
static void SleepUntilSwitchOn(uint32_t seen, const timespec* timeout) {
  syscall(SYS_futex, GateOnWord(), FUTEX_WAIT_PRIVATE, seen, timeout, nullptr, 0);
}

// The writer thread: open the device, then render and write period after
// period from the current state until ToneStop.  A stream that holds only
// silence is stopped (nothing audible is lost by dropping it) and the writer
// sleeps.  A switch-on fills the stopped stream with silence, which starts
// it at once, and the tone goes in at the first room, as it would on a
// stream that never stopped: its first note waits about as long as every
// later switching before it is heard, so it keeps its length (to within a
// period).  After ReleaseAfterMillis more of silence the set-up is given up
// (snd_pcm_hw_free); a switch-on then sets the stream up again (a few
// milliseconds on a sound server) and writes a period less of silence, so
// that the tone still reaches the device at once.
static void* WriterMain(void*) {
  ToneRenderState state;
  state.gateOnEventsSeen = GateOnEvents.load();  // earlier counts are no switch-on of this run
  SilenceStandardError();
  Stream stream;
  bool opened = OpenDevice(stream);
  RestoreStandardError();
  if (!opened) {
    snd_config_update_free_global();
    return nullptr;
  }
  snd_pcm_t* pcm = stream.pcm;
  int16_t samples[MaxPeriodFrames];
  bool running = false;     // frames have been written since the stream was prepared
  bool released = false;    // the set-up is given up until the next switch-on
  bool mayRelease = true;   // false once the device refused to give it up
  int64_t stoppedAt = MonotonicMillis();  // when the stream was last stopped (or opened)
  int silentFrames = 0;     // silence written since the last sound
  while (!StopRequested.load()) {
    if (!running && !Gate.load() && GateOnEvents.load() == state.gateOnEventsSeen) {
      if (released || !mayRelease) {
        SleepUntilSwitchOn(state.gateOnEventsSeen, nullptr);
      } else if (int64_t left = ReleaseAfterMillis - (MonotonicMillis() - stoppedAt); left > 0) {
        timespec timeout{time_t(left / 1000), long(left % 1000) * 1000000L};
        SleepUntilSwitchOn(state.gateOnEventsSeen, &timeout);
      } else {
        released = snd_pcm_hw_free(pcm) == 0;
        mayRelease = released;  // a device that refuses keeps its set-up, prepared
      }
      continue;
    }
    if (!running) {
      int silence = stream.startFrames;
      if (released) {
        if (ConfigureDevice(stream) != 0) break;
        released = false;
        if (silence > stream.frames) silence -= stream.frames;  // the set-up took about a period
      }
      StartWallClock(stream);
      if (!WriteSilence(stream, silence)) break;
      // The silence starts the stream, unless a render is shorter than the
      // device's period.
      if (snd_pcm_state(pcm) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm);
      running = true;
      silentFrames = 0;
    }
    bool gate = Gate.load();
    uint32_t gateOns = GateOnEvents.load();
    RenderSquareWave(state, Divisor.load(), gate, gateOns, GateOnDivisor.load(), samples, stream.frames);
    if (!WritePeriod(stream, samples, stream.frames)) break;
    bool silent = !gate && std::all_of(samples, samples + stream.frames, [](int16_t s) { return s == 0; });
    silentFrames = silent ? silentFrames + stream.frames : 0;
    if (silentFrames >= 2 * stream.bufferFrames) {
      // The device holds nothing but silence, and has played a buffer of
      // it: stop it and wait.  (A stopped JACK client keeps repeating the
      // last period it played, so that period must be silent too.)
      snd_pcm_drop(pcm);
      if (snd_pcm_prepare(pcm) < 0) break;
      running = false;
      stoppedAt = MonotonicMillis();
    }
  }
  snd_pcm_drop(pcm);
  snd_pcm_close(pcm);
  snd_config_update_free_global();
  return nullptr;
}

// Start the writer thread, with the process's signals blocked in it so that
// they keep waking the game's own waits.
void ToneStart() {
  if (WriterStarted) return;
  StopRequested.store(false);
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  WriterTableReady.store(false);
  WriterStarted = pthread_create(&Writer, nullptr, WriterMain, nullptr) == 0;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (WriterStarted) WriterTableReady.wait(false);  // microseconds: no device is opened yet
}

// A game that could not sound says so once the terminal is handed back, in
// ALSA's words: "keydash: no sound: No such file or directory".
static void NoteNoSound() {
  int error = OpenError.exchange(0);
  if (error == 0) return;
  ProcessSetExitNotice(std::string("keydash: no sound: ") + snd_strerror(error) + "\n", ExitNoticeKind::Sound);
}

// Stop the writer and close the device; fd 2 is the real one again when this
// returns.  A writer stuck in a hung sound server is left behind.
void ToneStop() {
  if (WriterStarted) {
    WriterStarted = false;
    StopRequested.store(true);
    GateOnEvents.fetch_add(1);  // wakes a sleeping writer, which sees the stop first
    WakeWriter();
    timespec deadline;
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_nsec += StopPatienceMillis * 1000000L;
    deadline.tv_sec += deadline.tv_nsec / 1000000000L;
    deadline.tv_nsec %= 1000000000L;
    if (pthread_timedjoin_np(Writer, nullptr, &deadline) != 0) pthread_detach(Writer);
    NoteNoSound();
  }
  RestoreStandardError();
}

// Timer channel 2's divisor: the writer's next period has the new pitch.
void ToneSetDivisor(uint16_t divisor) {
  Divisor.store(divisor);
}

// The speaker gate; every switch-on is counted, so that one switched off
// again before the writer looked is still heard as a click, and the count
// wakes a writer asleep in silence.  The gate is set before the count moves,
// so a writer woken by it renders the tone, not a lone click.
void ToneSetGate(bool on) {
  if (on && !Gate.load()) {
    GateOnDivisor.store(Divisor.load());
    Gate.store(true);
    GateOnEvents.fetch_add(1);
    WakeWriter();
    return;
  }
  Gate.store(on);
}
