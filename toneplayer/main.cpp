// keydash-tone, the tone player of KEYDASH: the PC speaker on the sound
// card, in a process of its own.  The game starts it when sound is on, with
// one end of a socket as standard input, and sends it every change of the
// speaker's divisor and gate; the player renders the square wave and plays
// it on ALSA's "default" device, step by step as the tone writer decides
// (platform/sound/ToneWriter.h), so that a silent game costs nothing.
// Around those decisions there are only the ALSA calls, one wait (on the
// socket and, for room, on the stream) and one clock.
//
// The player ends when the game closes its end of the socket, which the
// kernel does however the game ends; should the player be stuck in a sound
// server then, the kernel kills it as the game goes.  Without an audio
// device it tells the game why in one line and ends.  Its standard output
// and error are its own (the game points both at /dev/null), so nothing
// the audio libraries print reaches the game's screen.
//
//   keydash-tone    (standard input: the game's socket)

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <cstdio>

#include "platform/sound/ToneRenderer.h"
#include "platform/sound/ToneWriter.h"
#include "toneplayer/Channel.h"
#include "toneplayer/Device.h"

constexpr int MaxDeviceDescriptors = 8;

static int16_t Samples[MaxPeriodFrames];  // the last render
static int RenderedFrames = 0;            // its length
static ToneRenderState Renderer;          // what the wave carries from one render to the next

// The one clock: monotonic, in nanoseconds.
static int64_t NowNanos() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Render from the speaker as the latest messages left it; 1 when the
// frames hold nothing to hear and the gate is off.
static int RenderFrames(const ToneWriterStep& step) {
  RenderedFrames = std::min(step.frames, MaxPeriodFrames);
  if (step.silence) {
    std::fill(Samples, Samples + RenderedFrames, int16_t(0));
    return 1;
  }
  bool gate = Speaker.gate;
  RenderSquareWave(Renderer, Speaker.divisor, gate, Speaker.gateOnEvents, Speaker.gateOnDivisor, Samples,
                   RenderedFrames);
  bool heard = gate || std::any_of(Samples, Samples + RenderedFrames, [](int16_t s) { return s != 0; });
  return heard ? 0 : 1;
}

// Sleep until the step's deadline, a message from the game or, when asked,
// room on the stream; what came is taken in.
static void Wait(const ToneWriterStep& step) {
  pollfd descriptors[1 + MaxDeviceDescriptors];
  descriptors[0] = {ChannelDescriptor(), POLLIN, 0};
  int count = 1;
  if (step.watchDevice) count += DevicePollDescriptors(descriptors + 1, MaxDeviceDescriptors);
  timespec timeout{};
  timespec* limit = nullptr;
  if (step.untilNanos != ToneWriterForever) {
    int64_t left = std::max<int64_t>(0, step.untilNanos - NowNanos());
    timeout = {time_t(left / 1000000000), long(left % 1000000000)};
    limit = &timeout;
  }
  int ready = ppoll(descriptors, nfds_t(count), limit, nullptr);
  if (ready <= 0) return;
  if (count > 1) DeviceTakeEvents(descriptors + 1, count - 1);
  if (descriptors[0].revents != 0) ChannelRead();
}

// Carry out a step; its outcome as the writer reads it.
static int CarryOut(const ToneWriterStep& step, ToneDeviceSizes& sizes) {
  switch (step.what) {
    case ToneWriterDo::Open: return DeviceOpen(sizes);
    case ToneWriterDo::SetUp: return DeviceSetUp(sizes);
    case ToneWriterDo::Render: return RenderFrames(step);
    case ToneWriterDo::Write: return DeviceWrite(Samples + RenderedFrames - step.frames, step.frames);
    case ToneWriterDo::Start: DeviceStart(); return 0;
    case ToneWriterDo::Wait: Wait(step); return 0;
    case ToneWriterDo::Stop: return DeviceStop();
    case ToneWriterDo::Release: return DeviceRelease();
    case ToneWriterDo::Recover: return DeviceRecover(step.error);
    case ToneWriterDo::Close: return 0;
  }
  return 0;
}

// The last step: the reason there is no sound told, the device closed.
static int Finish(const ToneWriterStep& step) {
  if (step.error != 0) {
    char line[256];
    std::snprintf(line, sizeof line, "%s\n", DeviceErrorText(step.error));
    ChannelTell(line);
  }
  DeviceClose();
  return step.error != 0 ? 1 : 0;
}

// The game's messages are read before every step, but for the waits, which
// take in what comes while they sleep, and a render, whose write needs no
// fresher speaker.  A game gone before the kernel was asked to end the
// player with it has closed its end of the socket: the first read ends it.
int main() {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (!ChannelTakeStandardInput()) return 2;
  ToneWriterState state;
  ToneWriterInput input;
  bool messagesTaken = false;  // the last step took in what had come
  for (;;) {
    if (!messagesTaken) ChannelRead();
    input.nowNanos = NowNanos();
    input.gate = Speaker.gate;
    input.switchedOn = Speaker.gateOnEvents != Renderer.gateOnEventsSeen;
    input.quit = ChannelEnded;
    input.room = state.stream == ToneStream::Running ? DeviceRoom() : 0;
    ToneWriterStep step = NextToneWriterStep(state, input);
    if (step.what == ToneWriterDo::Close) return Finish(step);
    messagesTaken = step.what == ToneWriterDo::Wait || step.what == ToneWriterDo::Render;
    input.outcome = CarryOut(step, input.sizes);
  }
}
