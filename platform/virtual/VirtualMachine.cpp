// The virtual machine: scheduled events, scripted keys, the player, the
// run that ends at an exit, and the screen as text.  The twins of the real
// bridges are the other files of this folder.

#include "platform/virtual/VirtualMachine.h"

#include <algorithm>
#include <utility>

#include "platform/Exit.h"
#include "platform/Keyboard.h"
#include "platform/Video.h"
#include "platform/virtual/Virtual.h"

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

bool EarlierEvent(const ScheduledAction& a, const ScheduledAction& b) {
  return a.at != b.at ? a.at < b.at : a.order < b.order;
}

}  // namespace

// Runs every action that is due, earliest first; actions may add more.
void VirtualRunDueEvents() {
  for (;;) {
    auto due = std::min_element(Events.begin(), Events.end(), EarlierEvent);
    if (due == Events.end() || due->at > VirtualNow()) return;
    std::function<void()> action = std::move(due->action);
    Events.erase(due);
    VirtualNoteActivity();
    action();
  }
}

void VirtualCountIdle() { ++IdleCount; }

int64_t VirtualNextEventAt(int64_t limit) {
  auto due = std::min_element(Events.begin(), Events.end(), EarlierEvent);
  return due == Events.end() ? limit : std::min(limit, std::max(due->at, VirtualNow()));
}

void VirtualRunPlayer() {
  if (Player) Player();
}

void VirtualCheckPatience() {
  if (VirtualNow() - LastActivity <= Patience) return;
  throw VirtualStuckSignal{"virtual run stuck: waited " + std::to_string((VirtualNow() - LastActivity) / 1000000) +
                           " s of virtual time with no key and no scripted event left (a prompt or key wait "
                           "that its script does not answer?)\nScreen:\n" + VirtualScreenText()};
}

void VirtualNoteActivity() { LastActivity = VirtualNow(); }

void VirtualReset() {
  VirtualClockReset();
  Events.clear();
  Player = nullptr;
  Patience = 15LL * 60 * 1000000;
  LastActivity = 0;
  IdleCount = 0;
  VirtualPresenterReset();
  VirtualToneReset();
  VirtualProcessReset();
  VirtualDiskReset();
  RunTimeErrorPrefix = "";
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
