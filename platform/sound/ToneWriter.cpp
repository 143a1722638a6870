// The tone writer's decisions, step by step (the rules: ToneWriter.h).

#include "platform/sound/ToneWriter.h"

#include "platform/sound/ToneRenderer.h"

constexpr int64_t NanosPerSecond = 1000000000;

// The clock's count of frames played since the stream's frame 0 was due.
static int64_t ClockFrames(const ToneWriterState& state, int64_t nowNanos) {
  int64_t elapsed = nowNanos - state.clockStartNanos;
  return elapsed / NanosPerSecond * ToneSampleRate + elapsed % NanosPerSecond * ToneSampleRate / NanosPerSecond;
}

// When the clock reaches `frame` (rounded up, so that a wait until then
// never ends a nanosecond early).
static int64_t FrameDueNanos(const ToneWriterState& state, int64_t frame) {
  int64_t seconds = frame / ToneSampleRate, rest = frame % ToneSampleRate;
  return state.clockStartNanos + seconds * NanosPerSecond + (rest * NanosPerSecond + ToneSampleRate - 1) / ToneSampleRate;
}

// The step, remembered so that the next input's outcome is read as its own.
static ToneWriterStep Ask(ToneWriterState& state, const ToneWriterStep& step) {
  state.asked = step.what;
  state.askedFrames = step.frames;
  state.askedSilence = step.silence;
  if (step.what == ToneWriterDo::Close) state.stream = ToneStream::Closed;
  return step;
}

static ToneWriterStep Simple(ToneWriterDo what, int error = 0) {
  ToneWriterStep step;
  step.what = what;
  step.error = error;
  return step;
}

static ToneWriterStep WaitUntil(int64_t untilNanos, bool watchDevice) {
  ToneWriterStep step;
  step.untilNanos = untilNanos;
  step.watchDevice = watchDevice;
  return step;
}

// A stream starts from its clock's frame 0 now, with `silence` frames to
// write before the tone and a start to make sure of after them.
static void BeginStream(ToneWriterState& state, int64_t nowNanos, int silence) {
  state.stream = ToneStream::Running;
  state.clockStartNanos = nowNanos;
  state.framesWritten = 0;
  state.silenceOwed = silence;
  state.startOwed = true;
  state.unwritten = 0;
  state.silentFrames = 0;
  state.tookNothing = false;
}

// The step that must come next, whatever else holds.
static bool Forced(ToneWriterStep& forced, const ToneWriterStep& step) {
  forced = step;
  return true;
}

// The sizes of a stream just set up: one just opened rests until a
// switch-on; one set up again for a switch-on starts at once, with a period
// less of silence (the set-up took about a period).
static void TakeSizes(ToneWriterState& state, const ToneWriterInput& input, ToneWriterDo asked) {
  state.sizes = input.sizes;
  if (asked == ToneWriterDo::Open) {
    state.stream = ToneStream::Stopped;
    state.stoppedAtNanos = input.nowNanos;
    return;
  }
  int silence = state.sizes.startFrames;
  if (silence > state.sizes.periodFrames) silence -= state.sizes.periodFrames;
  BeginStream(state, input.nowNanos, silence);
}

// Moves the state on by what the last step did.  True, with the step in
// `forced`, when that outcome settles what comes next: the end after a
// failure (told when it was the opening), or a recovery after a failed
// write.
static bool TakeOutcome(ToneWriterState& state, const ToneWriterInput& input, ToneWriterStep& forced) {
  int outcome = input.outcome;
  ToneWriterDo asked = state.asked;
  state.asked = ToneWriterDo::Wait;
  switch (asked) {
    case ToneWriterDo::Open:
    case ToneWriterDo::SetUp:
      if (outcome < 0) return Forced(forced, Simple(ToneWriterDo::Close, asked == ToneWriterDo::Open ? outcome : 0));
      TakeSizes(state, input, asked);
      return false;
    case ToneWriterDo::Render:
      // The start's own silence is no silence after a sound.
      state.unwritten = state.askedFrames;
      if (!state.askedSilence) state.silentFrames = outcome == 1 ? state.silentFrames + state.askedFrames : 0;
      return false;
    case ToneWriterDo::Write:
      if (outcome < 0) return Forced(forced, Simple(ToneWriterDo::Recover, outcome));
      state.framesWritten += outcome;
      state.unwritten -= outcome;
      state.tookNothing = outcome == 0;
      return false;
    case ToneWriterDo::Stop:
      if (outcome < 0) return Forced(forced, Simple(ToneWriterDo::Close));
      state.stream = ToneStream::Stopped;
      state.stoppedAtNanos = input.nowNanos;
      return false;
    case ToneWriterDo::Release:
      if (outcome == 0) state.stream = ToneStream::Released;
      else state.mayRelease = false;  // a device that refuses keeps its set-up, prepared
      return false;
    case ToneWriterDo::Recover:
      if (outcome < 0) return Forced(forced, Simple(ToneWriterDo::Close));
      // The stream is prepared and empty again: it starts by itself once
      // the writer has caught up a buffer, as a new one does.
      state.clockStartNanos = input.nowNanos;
      state.framesWritten = 0;
      return false;
    default:
      return false;
  }
}

// A full device paces itself: the clock is moved on to what it has played,
// so that a card whose clock runs a little fast is not held back by ours.
static void FollowFullDevice(ToneWriterState& state, const ToneWriterInput& input) {
  int64_t played = state.framesWritten - (state.sizes.bufferFrames - input.room);
  if (played > ClockFrames(state, input.nowNanos)) {
    state.clockStartNanos = input.nowNanos - played * NanosPerSecond / ToneSampleRate;
  }
}

// Sleep until the device has room.  A device that took nothing where it
// said it had room is given a period of time instead, which cannot spin.
static ToneWriterStep WaitForRoom(ToneWriterState& state, const ToneWriterInput& input) {
  FollowFullDevice(state, input);
  if (state.tookNothing) {
    state.tookNothing = false;
    int64_t period = int64_t(state.sizes.periodFrames) * NanosPerSecond / ToneSampleRate;
    return Ask(state, WaitUntil(input.nowNanos + period, false));
  }
  return Ask(state, WaitUntil(input.nowNanos + ToneDeviceWaitNanos, true));
}

// The next render: the silence still owed to the start, else a period of
// the wave.
static ToneWriterStep RenderNext(ToneWriterState& state) {
  ToneWriterStep step;
  step.what = ToneWriterDo::Render;
  step.frames = state.sizes.periodFrames;
  if (state.silenceOwed > 0) {
    step.silence = true;
    if (state.silenceOwed < step.frames) step.frames = state.silenceOwed;
    state.silenceOwed -= step.frames;
  }
  return Ask(state, step);
}

// A playing stream: the rest of the last render first, once the writer is
// no more than a buffer ahead of the clock and the device has room for it;
// then the start once the start's silence is in, the stop once the stream
// has held only silence for two buffers, and else the next render at once.
// A render waits for the clock and for room after it, not before: every
// period holds the speaker as it was when the one before it went in, and
// the first period of a tone goes in right behind the start's silence.
static ToneWriterStep DecideRunning(ToneWriterState& state, const ToneWriterInput& input) {
  const ToneDeviceSizes& sizes = state.sizes;
  if (input.room < 0) return Ask(state, Simple(ToneWriterDo::Recover, input.room));
  if (state.unwritten > 0) {
    if (state.framesWritten - ClockFrames(state, input.nowNanos) > sizes.bufferFrames) {
      return Ask(state, WaitUntil(FrameDueNanos(state, state.framesWritten - sizes.bufferFrames / 2), false));
    }
    if (input.room < state.unwritten || state.tookNothing) return WaitForRoom(state, input);
    ToneWriterStep write = Simple(ToneWriterDo::Write);
    write.frames = state.unwritten;
    return Ask(state, write);
  }
  if (state.silenceOwed == 0 && state.startOwed) {
    state.startOwed = false;
    return Ask(state, Simple(ToneWriterDo::Start));
  }
  bool quiet = !input.gate && !input.switchedOn && state.silenceOwed == 0;
  if (quiet && state.silentFrames >= 2 * int64_t(sizes.bufferFrames)) return Ask(state, Simple(ToneWriterDo::Stop));
  return RenderNext(state);
}

// A stream that is not playing: a switch-on starts it (set up again first
// if the set-up was given up); silence lets it rest, and after a while
// gives up its set-up.
static ToneWriterStep DecideResting(ToneWriterState& state, const ToneWriterInput& input) {
  if (input.gate || input.switchedOn) {
    if (state.stream == ToneStream::Released) return Ask(state, Simple(ToneWriterDo::SetUp));
    BeginStream(state, input.nowNanos, state.sizes.startFrames);
    return RenderNext(state);  // a prepared stream has room for its whole buffer
  }
  if (state.stream == ToneStream::Released || !state.mayRelease) return Ask(state, WaitUntil(ToneWriterForever, false));
  int64_t releaseAt = state.stoppedAtNanos + ToneReleaseAfterNanos;
  if (input.nowNanos < releaseAt) return Ask(state, WaitUntil(releaseAt, false));
  return Ask(state, Simple(ToneWriterDo::Release));
}

ToneWriterStep NextToneWriterStep(ToneWriterState& state, const ToneWriterInput& input) {
  ToneWriterStep forced;
  if (TakeOutcome(state, input, forced)) return Ask(state, forced);
  if (input.quit) return Ask(state, Simple(ToneWriterDo::Close));
  switch (state.stream) {
    case ToneStream::Closed:
      return Ask(state, Simple(ToneWriterDo::Open));
    case ToneStream::Running:
      return DecideRunning(state, input);
    default:
      return DecideResting(state, input);
  }
}
