// The tone writer's decisions in virtual time: the tone player's loop run
// step by step against made-up devices (one that takes everything at once
// as ALSA's null device does, one that paces as a card, one whose clock
// runs fast or slow, one that stalls, one that fails), with a score of
// switchings from the game.  What reaches the device and when, when the
// stream stops and gives up its set-up, and how often the writer wakes.

#include "platform/sound/ToneWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/sound/ToneChannel.h"
#include "platform/sound/ToneRenderer.h"

namespace {

constexpr int64_t Ms = 1000000;
constexpr int Period = 240, Buffer = 960;   // what ALSA's null device and many cards choose for 20 ms
constexpr int64_t StepNanos = 20000;        // every step but a wait takes this long
constexpr int64_t FrameNanos = 1000000000 / ToneSampleRate;

enum class Pace {
  TakesAll,  // takes every frame at once, as ALSA's null device
  Plays,     // plays at `speed` times our clock, as a card
};

// A device as the writer's steps see it, and everything it was given.
struct Device {
  Pace pace = Pace::Plays;
  double speed = 1.0;                  // Plays: its clock against ours
  int64_t stallFrom = 0, stallTo = 0;  // Plays: nothing is played between these
  int openError = 0;                   // Open fails with this
  int failingWrite = -1;               // this write (counted from 0) finds an underrun
  int64_t refuseFrom = 0, refuseTo = 0;  // takes nothing between these, though it says it has room
  bool recoveryFails = false;

  bool running = false, broken = false;  // started; in an underrun until recovered
  int64_t startedAt = 0;
  int64_t queued = 0;                  // frames taken since the stream was prepared
  int writes = 0;
  int underruns = 0;
  std::vector<int16_t> taken;          // every frame taken, in order
  std::vector<int64_t> playedAt;       // when each was played, by our clock
};

// Nanoseconds of playing time between the start and `now`, less a stall.
int64_t PlayingNanos(const Device& d, int64_t now) {
  int64_t playing = now - d.startedAt;
  int64_t stalled = std::max<int64_t>(0, std::min(now, d.stallTo) - std::max(d.startedAt, d.stallFrom));
  return playing - stalled;
}

int64_t Played(const Device& d, int64_t now) {
  if (!d.running) return 0;
  if (d.pace == Pace::TakesAll) return d.queued;
  return int64_t(double(PlayingNanos(d, now)) * d.speed * ToneSampleRate / 1e9);
}

// The room now, or an underrun: a card that has played all it was given.
int Room(Device& d, int64_t now) {
  if (d.broken) return -EPIPE;
  if (d.running && d.pace == Pace::Plays && Played(d, now) > d.queued) {
    d.broken = true;
    ++d.underruns;
    return -EPIPE;
  }
  return int(Buffer - (d.queued - Played(d, now)));
}

// When the frame at `position` of the stream plays, by our clock.
int64_t PlayTime(const Device& d, int64_t position) {
  double speed = d.pace == Pace::Plays ? d.speed : 1.0;
  int64_t at = d.startedAt + int64_t(double(position) * 1e9 / (ToneSampleRate * speed));
  if (d.pace == Pace::Plays && at > d.stallFrom && d.stallTo > d.stallFrom) at += d.stallTo - d.stallFrom;
  return at;
}

int Write(Device& d, int64_t now, const int16_t* samples, int frames) {
  if (d.writes++ == d.failingWrite) d.broken = true, ++d.underruns;
  int room = Room(d, now);
  if (room < 0) return room;
  if (now >= d.refuseFrom && now < d.refuseTo) return 0;
  int n = std::min(room, frames);
  for (int i = 0; i < n; ++i) {
    d.taken.push_back(samples[i]);
    d.playedAt.push_back(-1);
  }
  d.queued += n;
  if (!d.running && d.queued >= Buffer) {  // the start threshold: a whole buffer
    d.running = true;
    d.startedAt = now;
  }
  return n;
}

// The first frame of the stream now starting, for the play times.
void Prepare(Device& d) {
  d.running = false;
  d.broken = false;
  d.queued = 0;
}

// Play times once the stream's start is known: the frames taken since the
// stream was prepared, from the end of `taken` back.
void StampPlayTimes(Device& d) {
  for (int64_t i = 0; i < d.queued && i < int64_t(d.taken.size()); ++i) {
    size_t at = d.taken.size() - size_t(d.queued) + size_t(i);
    if (d.playedAt[at] < 0) d.playedAt[at] = PlayTime(d, i);
  }
}

// The first moment from `now` on, in steps of 0.1 ms up to `until`, when
// the device has room for a period.
int64_t RoomTime(Device& d, int64_t now, int64_t until) {
  for (int64_t t = now; t < until; t += Ms / 10) {
    if (!d.running || d.broken) return until;
    if (Buffer - (d.queued - Played(d, t)) >= Period) return t;
  }
  return until;
}

struct Switch {
  int64_t at;
  bool on;
};

struct StepSeen {
  int64_t at;
  ToneWriterStep step;
  int outcome = 0;
};

struct WriterRun {
  std::vector<StepSeen> steps;
  ToneStream lastStream = ToneStream::Closed;  // before the game went
  int64_t mostAhead = 0;  // the most frames written ahead of the clock (of what a card has played)
};

// The player's loop in virtual time: the score's switchings arrive as the
// game's messages would, the game goes at `end`.
WriterRun Play(Device& d, const std::vector<Switch>& score, int64_t end, uint16_t divisor = 2712) {
  WriterRun run;
  ToneWriterState state;
  ToneWriterInput input;
  ToneSpeaker speaker;
  ToneRenderState renderer;
  int16_t samples[Period];
  int rendered = 0;
  size_t next = 0;
  int64_t now = 0, streamBegan = 0;
  for (int guard = 0; guard < 2000000; ++guard) {
    for (; next < score.size() && score[next].at <= now; ++next) {
      uint8_t message[ToneMessageBytes];
      EncodeToneMessage(divisor, score[next].on, message);
      ApplyToneMessage(speaker, message);
    }
    input.nowNanos = now;
    input.gate = speaker.gate;
    input.switchedOn = speaker.gateOnEvents != renderer.gateOnEventsSeen;
    input.quit = now >= end;
    input.room = state.stream == ToneStream::Running ? Room(d, now) : 0;
    ToneWriterStep step = NextToneWriterStep(state, input);
    if (!input.quit) run.lastStream = state.stream;
    run.steps.push_back({now, step});
    if (step.what == ToneWriterDo::Close) break;
    input.outcome = 0;
    switch (step.what) {
      case ToneWriterDo::Open:
        input.outcome = d.openError;
        [[fallthrough]];
      case ToneWriterDo::SetUp:
        input.sizes = {Period, Buffer, Buffer};
        Prepare(d);
        break;
      case ToneWriterDo::Render: {
        rendered = step.frames;
        if (step.silence) std::fill(samples, samples + rendered, int16_t(0));
        else RenderSquareWave(renderer, speaker.divisor, speaker.gate, speaker.gateOnEvents, speaker.gateOnDivisor,
                              samples, rendered);
        bool heard = speaker.gate || std::any_of(samples, samples + rendered, [](int16_t s) { return s != 0; });
        input.outcome = heard ? 0 : 1;
        break;
      }
      case ToneWriterDo::Write:
        if (d.queued == 0) streamBegan = now;
        input.outcome = Write(d, now, samples + rendered - step.frames, step.frames);
        if (d.running) StampPlayTimes(d);
        // Ahead of the clock on a device that takes all; of what it played on a card.
        run.mostAhead = std::max(
            run.mostAhead, d.queued - (d.pace == Pace::TakesAll ? (now - streamBegan) / FrameNanos : Played(d, now)));
        break;
      case ToneWriterDo::Start:
        if (!d.running && !d.broken) d.running = true, d.startedAt = now, StampPlayTimes(d);
        break;
      case ToneWriterDo::Stop:
      case ToneWriterDo::Release:
        Prepare(d);
        break;
      case ToneWriterDo::Recover:
        input.outcome = d.recoveryFails ? -EPIPE : 0;
        Prepare(d);
        break;
      default:
        break;
    }
    run.steps.back().outcome = input.outcome;
    if (step.what != ToneWriterDo::Wait) {
      now += StepNanos;
      continue;
    }
    EXPECT_TRUE(step.untilNanos > now || step.watchDevice) << "a wait that ends at once, at " << now;
    int64_t wake = std::min(step.untilNanos, end);
    if (next < score.size()) wake = std::min(wake, score[next].at);
    if (step.watchDevice) wake = RoomTime(d, now, wake);
    now = std::max(now, wake);
  }
  return run;
}

// The stretches of sound in what the device took: first frame and length,
// each ended by 8 silent frames or more (a frame at an edge may be 0).
struct Stretch {
  size_t first;
  size_t length;
};

std::vector<Stretch> Stretches(const std::vector<int16_t>& frames) {
  std::vector<Stretch> found;
  size_t start = 0, end = 0;
  bool inSound = false;
  for (size_t i = 0; i <= frames.size(); ++i) {
    bool sound = i < frames.size() && frames[i] != 0;
    if (sound && !inSound) start = i;
    if (sound) inSound = true, end = i + 1;
    if (inSound && (i == frames.size() || (!sound && i - end >= 7))) {
      found.push_back({start, end - start});
      inSound = false;
    }
  }
  return found;
}

// Tones of `lengthMs` every `everyMs` from `fromMs`, `count` of them.
std::vector<Switch> Tones(int64_t fromMs, int count, int64_t lengthMs, int64_t everyMs) {
  std::vector<Switch> score;
  for (int i = 0; i < count; ++i) {
    score.push_back({(fromMs + i * everyMs) * Ms, true});
    score.push_back({(fromMs + i * everyMs + lengthMs) * Ms, false});
  }
  return score;
}

struct WriterCase {
  const char* name;
  Device device;
  std::vector<Switch> score;
  int64_t endMs;
  ToneStream restsAs;  // the stream when the game went
  int underruns;       // the device's
  bool closesEarly;    // the writer gives up before the game goes
  bool timed = true;   // every tone is heard whole: the device played all the while
};
void PrintTo(const WriterCase& c, std::ostream* out) { *out << c.name; }

Device Card(double speed = 1.0) {
  Device d;
  d.speed = speed;
  return d;
}

Device NullDevice() {
  Device d;
  d.pace = Pace::TakesAll;
  return d;
}

Device Stalling() {
  Device d;
  d.stallFrom = 150 * Ms;
  d.stallTo = 250 * Ms;
  return d;
}

Device Refusing() {
  Device d;
  d.refuseFrom = 150 * Ms;
  d.refuseTo = 250 * Ms;
  return d;
}

Device FailingWrite(bool recoveryFails) {
  Device d;
  d.failingWrite = 30;
  d.recoveryFails = recoveryFails;
  return d;
}

class ToneWriterCases : public testing::TestWithParam<WriterCase> {};

// Every tone as long as the game held it (to within a period, or a period
// and the half buffer a device without pace is refilled by), heard within
// a buffer and two periods of its switch-on; the stream stopped in silence;
// no wait that ends at once, and no more than a few steps in any 10 ms.
TEST_P(ToneWriterCases, EveryToneKeepsItsTimeAndSilenceCostsNothing) {
  WriterCase c = GetParam();
  WriterRun run = Play(c.device, c.score, c.endMs * Ms);
  ASSERT_FALSE(run.steps.empty());
  const ToneWriterStep& last = run.steps.back().step;
  ASSERT_EQ(last.what, ToneWriterDo::Close) << "the writer ends";
  EXPECT_EQ(last.error, 0) << "nothing to tell";
  EXPECT_EQ(run.steps.back().at < c.endMs * Ms, c.closesEarly);
  EXPECT_EQ(c.device.underruns, c.underruns);
  if (!c.closesEarly) {
    EXPECT_EQ(run.lastStream, c.restsAs);
  }

  std::vector<Stretch> heard = Stretches(c.device.taken);
  if (c.timed) {
    ASSERT_EQ(heard.size() * 2, c.score.size()) << "one stretch of sound for each tone";
    int64_t slack = c.device.pace == Pace::TakesAll ? Period + Buffer / 2 : Period;
    for (size_t i = 0; i < heard.size(); ++i) {
      int64_t held = (c.score[2 * i + 1].at - c.score[2 * i].at) / FrameNanos;
      int64_t length = int64_t(heard[i].length);
      if (held < ToneClickSamples) {
        EXPECT_GE(length, ToneClickSamples - 4) << "tone " << i << ": a click still sounds";
        EXPECT_LE(length, Period) << "tone " << i;
      } else {
        EXPECT_NEAR(double(length), double(held) * c.device.speed, double(slack)) << "tone " << i;
      }
      int64_t late = c.device.playedAt[heard[i].first] - c.score[2 * i].at;
      EXPECT_GE(late, 0) << "tone " << i;
      EXPECT_LE(late, (Buffer + 2 * Period) * FrameNanos) << "tone " << i;
    }
  }
  EXPECT_LE(run.mostAhead, Buffer + Period) << "never more than a buffer ahead of the clock";
  // A render comes right after the write that finished the one before it:
  // every period holds the speaker as it was when the one before went in,
  // and no wait for the clock comes between them.
  int64_t waitedBetween = -1;  // the first write followed by anything else, in ms
  for (size_t i = 0; i + 1 < run.steps.size() && waitedBetween < 0; ++i) {
    const StepSeen& s = run.steps[i];
    ToneWriterDo next = run.steps[i + 1].step.what;
    bool finished = s.step.what == ToneWriterDo::Write && s.outcome == s.step.frames;
    if (finished && next != ToneWriterDo::Render && next != ToneWriterDo::Start && next != ToneWriterDo::Stop &&
        next != ToneWriterDo::Close)
      waitedBetween = s.at / Ms;
  }
  EXPECT_EQ(waitedBetween, -1) << "a step between a write and the next render";

  for (size_t i = 0, j = 0; i < run.steps.size(); ++i) {
    while (run.steps[j].at + 10 * Ms <= run.steps[i].at) ++j;
    ASSERT_LE(i - j, 16u) << "steps in the 10 ms before " << run.steps[i].at / Ms << " ms";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, ToneWriterCases,
    testing::Values(
        WriterCase{"OnAndOffWithinAPeriod", Card(), {{100 * Ms, true}, {100 * Ms + 500000, false}}, 1500,
                   ToneStream::Released, 0, false},
        WriterCase{"OnAndOffBeforeTheWriterLooks", Card(), {{100 * Ms, true}, {100 * Ms, false}}, 1500,
                   ToneStream::Released, 0, false},
        WriterCase{"ToneThenALongSilence", Card(), Tones(100, 1, 150, 0), 5000, ToneStream::Released, 0, false},
        WriterCase{"NullDeviceTakesEverythingAtOnce", NullDevice(), Tones(300, 8, 150, 250), 2600,
                   ToneStream::Stopped, 0, false},
        WriterCase{"CardThatPaces", Card(), Tones(50, 4, 100, 300), 1400, ToneStream::Stopped, 0, false},
        WriterCase{"CardWhoseClockRunsFast", Card(1.02), Tones(50, 1, 1500, 0), 1700, ToneStream::Stopped, 0, false},
        WriterCase{"CardThatFallsBehind", Card(0.9), Tones(50, 1, 1500, 0), 1700, ToneStream::Stopped, 0, false},
        WriterCase{"CardThatStalls", Stalling(), Tones(50, 2, 250, 500), 3000, ToneStream::Released, 0, false,
                   false},
        WriterCase{"CardThatTakesNothingWhereItHasRoom", Refusing(), Tones(50, 2, 250, 500), 3000,
                   ToneStream::Released, 1, false, false},
        WriterCase{"UnderrunRecovered", FailingWrite(false), Tones(50, 1, 600, 0), 1500, ToneStream::Released, 1,
                   false, false},
        WriterCase{"UnderrunBeyondRecovery", FailingWrite(true), Tones(50, 1, 600, 0), 1500, ToneStream::Closed, 1,
                   true, false}),
    [](const testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

// The steps' times and kinds, for the cases that follow one stream's life.
std::vector<int64_t> TimesOf(const WriterRun& run, ToneWriterDo what) {
  std::vector<int64_t> times;
  for (const StepSeen& s : run.steps) {
    if (s.step.what == what) times.push_back(s.at);
  }
  return times;
}

// Two buffers of silence after the tone's last sound stop the stream; half
// a second later its set-up is given up, and the writer sleeps with no
// deadline until the game goes: nothing at all in between.
TEST(ToneWriter, SilenceStopsTheStreamThenGivesUpItsSetUpThenSleeps) {
  Device card = Card();
  WriterRun run = Play(card, Tones(100, 1, 150, 0), 5000 * Ms);
  std::vector<int64_t> stops = TimesOf(run, ToneWriterDo::Stop), releases = TimesOf(run, ToneWriterDo::Release);
  ASSERT_EQ(stops.size(), 1u);
  ASSERT_EQ(releases.size(), 1u);
  int64_t off = 250 * Ms;
  EXPECT_GE(stops[0], off + 2 * Buffer * FrameNanos - 2 * Period * FrameNanos);
  EXPECT_LE(stops[0], off + 3 * Buffer * FrameNanos + Period * FrameNanos);
  EXPECT_NEAR(double(releases[0] - stops[0]), double(ToneReleaseAfterNanos), double(Ms));
  // After the release: one wait without a deadline, then the end.
  size_t at = 0;
  while (run.steps[at].step.what != ToneWriterDo::Release) ++at;
  ASSERT_EQ(run.steps.size(), at + 3);
  EXPECT_EQ(run.steps[at + 1].step.what, ToneWriterDo::Wait);
  EXPECT_EQ(run.steps[at + 1].step.untilNanos, ToneWriterForever);
  EXPECT_FALSE(run.steps[at + 1].step.watchDevice);
}

// A switch-on after the set-up was given up sets the stream up again and
// writes a period less of silence before the tone, so that the tone still
// reaches the device as soon as on a stream that was only stopped.
TEST(ToneWriter, SwitchOnAfterTheReleaseSetsUpAgainWithAPeriodLessOfSilence) {
  Device card = Card();
  std::vector<Switch> score = Tones(100, 1, 100, 0);
  score.push_back({2000 * Ms, true});
  score.push_back({2100 * Ms, false});
  WriterRun run = Play(card, score, 3000 * Ms);
  ASSERT_EQ(TimesOf(run, ToneWriterDo::SetUp).size(), 1u);
  std::vector<Stretch> heard = Stretches(card.taken);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_NEAR(double(heard[0].first), double(Buffer), 2.0) << "a buffer of silence before the first tone";
  int64_t late = card.playedAt[heard[1].first] - 2000 * Ms;
  EXPECT_LE(late, (Buffer + Period) * FrameNanos) << "the second tone reached the device as soon";
}

// A device that cannot be opened: the writer ends at once and says why.
TEST(ToneWriter, WithoutADeviceItEndsAndTellsWhy) {
  Device none = Card();
  none.openError = -ENOENT;
  WriterRun run = Play(none, Tones(100, 1, 100, 0), 1000 * Ms);
  ASSERT_EQ(run.steps.size(), 2u);
  EXPECT_EQ(run.steps[0].step.what, ToneWriterDo::Open);
  EXPECT_EQ(run.steps[1].step.what, ToneWriterDo::Close);
  EXPECT_EQ(run.steps[1].step.error, -ENOENT);
  EXPECT_TRUE(none.taken.empty());
}

// The game gone: the writer closes at its next step, sounding or not.
TEST(ToneWriter, EndsWhenTheGameGoesInTheMiddleOfATone) {
  Device card = Card();
  WriterRun run = Play(card, {{100 * Ms, true}}, 300 * Ms);
  EXPECT_EQ(run.steps.back().step.what, ToneWriterDo::Close);
  EXPECT_LE(run.steps.back().at, 300 * Ms + StepNanos);
  EXPECT_EQ(run.steps.back().step.error, 0);
}

// A device that refuses to give up its set-up keeps it, prepared, and the
// writer then sleeps without a deadline at once.
TEST(ToneWriter, ADeviceThatRefusesTheReleaseKeepsItsSetUp) {
  ToneWriterState state;
  state.stream = ToneStream::Stopped;
  state.sizes = {Period, Buffer, Buffer};
  state.asked = ToneWriterDo::Release;
  ToneWriterInput input;
  input.nowNanos = 10 * ToneReleaseAfterNanos;
  input.outcome = -EINVAL;
  ToneWriterStep step = NextToneWriterStep(state, input);
  EXPECT_EQ(step.what, ToneWriterDo::Wait);
  EXPECT_EQ(step.untilNanos, ToneWriterForever);
  EXPECT_EQ(state.stream, ToneStream::Stopped);
  input.switchedOn = true;
  input.room = Buffer;
  EXPECT_EQ(NextToneWriterStep(state, input).what, ToneWriterDo::Render) << "a switch-on starts it without a set-up";
}

}  // namespace
