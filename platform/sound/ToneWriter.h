#pragma once
// The tone writer's decisions: what it writes to the audio device, how much
// and when, when it sleeps, when it stops the stream, when it starts it
// again and when it gives up the stream's set-up.  One pure function of the
// writer's state, the speaker's gate and the time: the tone player
// (toneplayer/) carries out each step with the ALSA calls and hands the
// outcome back with the next input; the tests run it in virtual time
// against made-up devices.
//
// The rules it keeps:
// - A stream that has held nothing but silence for two buffers is stopped:
//   a silent game costs nothing.  (One buffer is not enough: a stopped JACK
//   client repeats the last period it played, so that one must be silent.)
// - Half a second after the stop the set-up is given up as well (a sound
//   server serves every client that is set up, started or not).
// - A switch-on starts the stream with a buffer of silence and the tone
//   behind it, so that the first note waits for the device as long as every
//   later switching does; after a given-up set-up, a period less of it (the
//   set-up takes about a period).
// - The writer never gets more than a buffer ahead of the clock: on a
//   device that takes everything at once (ALSA's null device, a file) it
//   sleeps until half a buffer has played, then writes that half again.  A
//   full device paces itself, and the clock is moved on to what it has
//   played.
// - No wait ends before it has something to do: a wait for room on the
//   device, for the clock or for the release has a deadline ahead of now.

#include <cstdint>

constexpr int64_t ToneWriterForever = INT64_MAX;          // a wait without a deadline
constexpr int64_t ToneReleaseAfterNanos = 500000000;      // stopped this long: the set-up is given up
constexpr int64_t ToneDeviceWaitNanos = 100000000;        // the longest wait for room on the device

// The sizes the device chose when the stream was set up, in frames.
struct ToneDeviceSizes {
  int periodFrames = 0;  // one render: the device's period (at most the player's buffer)
  int startFrames = 0;   // what starts the stream by itself: its whole buffer in periods
  int bufferFrames = 0;  // what the device holds when full
};

// Where the stream stands.
enum class ToneStream {
  Closed,    // not opened yet
  Stopped,   // set up and prepared, not playing
  Released,  // opened, its set-up given up
  Running,   // playing
};

// What the player does next, and what it hands back as the outcome.
enum class ToneWriterDo {
  Open,     // open the device and set it up: 0 and the sizes, or ALSA's error
  SetUp,    // set up again after Release: 0 and the sizes, or ALSA's error
  Render,   // render `frames` frames (zeros when `silence`): 1 when they hold nothing to hear, with the gate off
  Write,    // write the last `frames` frames rendered: the frames the device took (0 when it is full), or ALSA's error
  Start,    // start the stream unless it has started by itself: nothing
  Wait,     // sleep until `untilNanos`, a message from the game or, with `watchDevice`, room on the device: nothing
  Stop,     // drop the stream and prepare it again: 0, or ALSA's error
  Release,  // give up the set-up: 0, or ALSA's error
  Recover,  // recover the stream from `error`: 0, or ALSA's error
  Close,    // close the device and end; `error`, unless 0, is why there is no sound, to be told
};

struct ToneWriterStep {
  ToneWriterDo what = ToneWriterDo::Wait;
  int frames = 0;                        // Render, Write
  bool silence = false;                  // Render
  int64_t untilNanos = ToneWriterForever;  // Wait
  bool watchDevice = false;              // Wait
  int error = 0;                         // Recover, Close
};

// What the writer carries from one step to the next.
struct ToneWriterState {
  ToneStream stream = ToneStream::Closed;
  ToneWriterDo asked = ToneWriterDo::Wait;  // the step whose outcome the next input brings
  int askedFrames = 0;                      // its frames
  bool askedSilence = false;                // its silence
  ToneDeviceSizes sizes;
  int64_t clockStartNanos = 0;   // the stream's clock: frame 0 was due then
  int64_t framesWritten = 0;     // frames the device took since then
  int silenceOwed = 0;           // silence still to write before the tone, as the stream starts
  bool startOwed = false;        // the stream is to be started once that silence is written
  int unwritten = 0;             // frames of the last render the device has not taken yet
  int64_t silentFrames = 0;      // silence written since the last sound
  int64_t stoppedAtNanos = 0;    // when the stream was last stopped (or set up)
  bool mayRelease = true;        // false once the device refused to give up its set-up
  bool tookNothing = false;      // the last write found no room where the device said there was
};

// What the writer sees before each step.
struct ToneWriterInput {
  int64_t nowNanos = 0;     // the one clock, monotonic
  bool gate = false;        // the speaker gate now
  bool switchedOn = false;  // a switch-on the renderer has not sounded yet
  bool quit = false;        // the game has gone
  int room = 0;             // while Running: frames the device would take now, or ALSA's error
  int outcome = 0;          // the outcome of the step asked last (see ToneWriterDo)
  ToneDeviceSizes sizes;    // after Open and SetUp: the sizes chosen
};

// The next step, and the state moved on by the outcome of the last one.
// Pure: the same state and input give the same step and the same state, and
// nothing else is touched.  After Close nothing more is asked.
ToneWriterStep NextToneWriterStep(ToneWriterState& state, const ToneWriterInput& input);
