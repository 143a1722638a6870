// The virtual machine: scheduled events, Idle() that jumps to the next one,
// the process exit as the end of a run, the standard streams as strings,
// and the presenter and the tone generator as a no-op and a log.

#include "platform/virtual/VirtualMachine.h"

#include <algorithm>
#include <utility>

#include "platform/Clock.h"
#include "platform/Idle.h"
#include "platform/Keyboard.h"
#include "platform/Presenter.h"
#include "platform/Process.h"
#include "platform/Tone.h"
#include "platform/Video.h"
#include "platform/virtual/Virtual.h"

void VirtualClockReset();
void VirtualAdvanceTo(int64_t micros);

namespace {

struct ScheduledAction {
  int64_t at;
  int64_t order;
  std::function<void()> action;
};

std::vector<ScheduledAction> Events;
int64_t EventOrder = 0;
std::function<void()> Player;
int64_t Patience = 15LL * 60 * 1000000;
int64_t LastActivity = 0;
int64_t IdleCount = 0;
bool ScreenOpen = false;
bool GateOn = false;
uint16_t Divisor = 0;
std::string StandardOutputText;
std::string StandardErrorText;
std::string ExitNotice;
std::vector<SpeakerEvent> SpeakerLog;

bool EarlierEvent(const ScheduledAction& a, const ScheduledAction& b) {
  return a.at != b.at ? a.at < b.at : a.order < b.order;
}

// Runs every action that is due, earliest first; actions may add more.
void RunDueEvents() {
  for (;;) {
    auto due = std::min_element(Events.begin(), Events.end(), EarlierEvent);
    if (due == Events.end() || due->at > VirtualNow()) return;
    std::function<void()> action = std::move(due->action);
    Events.erase(due);
    VirtualNoteActivity();
    action();
  }
}

std::string StuckMessage() {
  return "virtual run stuck: waited " + std::to_string((VirtualNow() - LastActivity) / 1000000) +
         " s of virtual time with no key and no scripted event left (a prompt or key wait "
         "that its script does not answer?)\nScreen:\n" + VirtualScreenText();
}

}  // namespace

void VirtualNoteActivity() { LastActivity = VirtualNow(); }

void VirtualReset() {
  VirtualClockReset();
  Events.clear();
  Player = nullptr;
  Patience = 15LL * 60 * 1000000;
  LastActivity = 0;
  IdleCount = 0;
  ScreenOpen = false;
  GateOn = false;
  Divisor = 0;
  StandardOutputText.clear();
  StandardErrorText.clear();
  ExitNotice.clear();
  SpeakerLog.clear();
  KeyboardFlush();
  VideoSetMode(ShellVideoMode);
}

void VirtualAt(int64_t atMicros, std::function<void()> action) {
  Events.push_back(ScheduledAction{atMicros, EventOrder++, std::move(action)});
}

void VirtualAfter(int64_t delayMicros, std::function<void()> action) {
  VirtualAt(VirtualNow() + delayMicros, std::move(action));
}

void VirtualTypeKey(uint8_t code) {
  KeyboardQueue(code);
  VirtualNoteActivity();
}

void VirtualType(const std::string& codes) {
  for (char c : codes) VirtualTypeKey(static_cast<uint8_t>(c));
}

void VirtualTypeSlowly(const std::string& codes, int64_t firstDelayMicros, int64_t gapMicros) {
  int64_t at = VirtualNow() + firstDelayMicros;
  for (char c : codes) {
    VirtualAt(at, [c] { VirtualTypeKey(static_cast<uint8_t>(c)); });
    at += gapMicros;
  }
}

void VirtualSetPlayer(std::function<void()> routine) { Player = std::move(routine); }

void VirtualSetPatience(int64_t micros) { Patience = micros; }

int64_t VirtualIdleCount() { return IdleCount; }

VirtualRunResult VirtualRun(const std::function<void()>& program) {
  VirtualRunResult result;
  LastActivity = VirtualNow();
  try {
    program();
  } catch (const VirtualExitSignal& exit) {
    result.exited = true;
    result.exitCode = exit.code;
  } catch (const VirtualStuckSignal& stuck) {
    result.failure = stuck.message;
  }
  return result;
}

// Jumps to the next event: a scheduled action, a tick boundary or a change
// of the second, whichever comes first.
void Idle() {
  ++IdleCount;
  int64_t next = VirtualNow() + std::min(ClockMicrosToNextTick(), ClockMicrosToNextSecond());
  auto due = std::min_element(Events.begin(), Events.end(), EarlierEvent);
  if (due != Events.end()) next = std::min(next, std::max(due->at, VirtualNow()));
  VirtualAdvanceTo(next);
  RunDueEvents();
  if (Player) Player();
  if (VirtualNow() - LastActivity > Patience) throw VirtualStuckSignal{StuckMessage()};
}

const std::string& VirtualStandardOutput() { return StandardOutputText; }
const std::string& VirtualStandardError() { return StandardErrorText; }

static uint8_t ShownCharacter(uint8_t code) { return code == 0 ? ' ' : code; }

std::string VirtualScreenRow(int row) {
  std::string text;
  for (int c = 0; c < VideoColumns; ++c) text += static_cast<char>(ShownCharacter(VideoMemory[row - 1][c].character));
  return text;
}

std::string VirtualScreenText() {
  std::string text;
  for (int r = 1; r <= VideoRows; ++r) text += VirtualScreenRow(r) + "\n";
  return text;
}

uint8_t VirtualAttributeAt(int column, int row) { return VideoMemory[row - 1][column - 1].attribute; }
uint8_t VirtualCharacterAt(int column, int row) { return VideoMemory[row - 1][column - 1].character; }

const std::vector<SpeakerEvent>& VirtualSpeakerLog() { return SpeakerLog; }

// --- The twins of the real bridges ---------------------------------------

void PresenterOpen() { ScreenOpen = true; }
void PresenterClose() { ScreenOpen = false; }
bool PresenterIsOpen() { return ScreenOpen; }
void PresenterShowFrame() {}
void PresenterInvalidate() {}

void KeyboardFlushBridge() {}

void ToneStart() {}
void ToneStop() {}
void ToneSetDivisor(uint16_t divisor) {
  Divisor = divisor;
  SpeakerLog.push_back(SpeakerEvent{VirtualNow(), Divisor, GateOn});
}
void ToneSetGate(bool on) {
  GateOn = on;
  SpeakerLog.push_back(SpeakerEvent{VirtualNow(), Divisor, GateOn});
}

void ProcessInstallSignalHandlers() {}
int ProcessPendingSignal() { return 0; }

void ProcessExit(int code) {
  ToneStop();
  PresenterClose();
  StandardErrorText.append(ExitNotice);
  ExitNotice.clear();
  throw VirtualExitSignal{code & 0xFF};
}

void ProcessWriteStandardOutput(std::string_view text) {
  if (!ScreenOpen) {
    StandardOutputText.append(text);
    return;
  }
  for (char c : text) VideoTeletype(static_cast<uint8_t>(c));
}

void ProcessWriteStandardError(std::string_view text) { StandardErrorText.append(text); }

void ProcessSetExitNotice(std::string_view text) { ExitNotice.assign(text); }
