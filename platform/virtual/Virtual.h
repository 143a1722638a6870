#pragma once
// Controls of the virtual machine, for the tests only (the test executable
// links platform/virtual/; the game links platform/real/).  Virtual time runs
// only when the program waits: Idle() jumps to the next event (a scheduled
// action, a tick boundary or a change of the second).  Nothing touches the
// terminal or the audio device.  An exit ends the run, not the tests.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A fresh machine: 2026-06-15 12:00:00.00 at UTC+00:00, tick reading 0, empty keyboard,
// blank video memory in the shell mode, no events, empty logs, a silent
// speaker, and the game's start-up globals reset by the caller's fixture.
void VirtualReset();

// Virtual time since the reset, in microseconds.
int64_t VirtualNow();
// Set the calendar and the clock (the tick reading is separate).
void VirtualSetDate(int year, int month, int day);
void VirtualSetTimeOfDay(int hours, int minutes, int seconds, int hundredths = 0);
// The local time zone's offset from UTC, in seconds east (0 after a reset).
void VirtualSetUtcOffset(int32_t seconds);
// The host's own zone (ClockHostDay), when it is not the player's: his TZ
// says another (the reset makes them one again).
void VirtualSetHostUtcOffset(int32_t seconds);
// Make the tick reading `reading` from now on (then it counts up from there;
// a lower value than before stands for a wrap or the midnight restart).
void VirtualSetTickReading(uint16_t reading);
// Microseconds from now to the next tick boundary.
int64_t VirtualMicrosToNextTick();

// Run `action` when virtual time reaches `atMicros` (or at once in the next
// Idle() if that time has passed).  Actions may schedule further actions.
void VirtualAt(int64_t atMicros, std::function<void()> action);
void VirtualAfter(int64_t delayMicros, std::function<void()> action);
// Put key codes into the type-ahead queue now.
void VirtualType(const std::string& codes);
void VirtualTypeKey(uint8_t code);
// Type `codes` one by one, the first after `firstDelay`, then every `gap`.
void VirtualTypeSlowly(const std::string& codes, int64_t firstDelayMicros, int64_t gapMicros);
// Call `routine` at every Idle() (a player that reads video memory and
// answers with VirtualType); an empty function removes it.
void VirtualSetPlayer(std::function<void()> routine);
// How long virtual time may run on with no event pending before the run is
// failed as waiting for a key that never comes (default 15 minutes).
void VirtualSetPatience(int64_t micros);

struct VirtualRunResult {
  bool exited = false;   // the program ended through an exit
  int exitCode = -1;     // its exit code
  std::string failure;   // why the run was stopped, with the screen; empty if not
};
// Run `program` in virtual time until it returns or exits.
VirtualRunResult VirtualRun(const std::function<void()>& program);

// Whether standard input and standard output are terminals (both are after
// a reset).
void VirtualSetTerminals(bool input, bool output);
// The processors ProcessCores reports (4 after VirtualReset).
void VirtualSetCores(int cores);
// Whether the terminal is one the presenter can drive (PresenterCanOpen;
// it is after a reset).
void VirtualSetTerminalKnown(bool known);

// What the program wrote to its standard streams while the screen was closed
// (the help text) and to standard error (run-time error reports).
const std::string& VirtualStandardOutput();
const std::string& VirtualStandardError();

// The 25 rows of video memory as text, one line each ("\n" after every row);
// code 0 shows as a blank, other codes as their 8-bit value.
std::string VirtualScreenText();
// One row (1-based), 80 characters.
std::string VirtualScreenRow(int row);
// Attribute of a cell (1-based column and row).
uint8_t VirtualAttributeAt(int column, int row);
// Character of a cell (1-based column and row).
uint8_t VirtualCharacterAt(int column, int row);

// The speaker log: every change of divisor or gate, at its virtual time.
struct SpeakerEvent {
  int64_t micros;
  uint16_t divisor;
  bool gate;
};
const std::vector<SpeakerEvent>& VirtualSpeakerLog();
// Number of Idle() calls since the reset (to prove that waits idle).
int64_t VirtualIdleCount();

// The file calls beneath the checked files (platform/Disk.h), counted from
// the reset; each passes through to the system unless told otherwise.
long VirtualDiskCallCount();
// Log every call from now on (the reset switches it off again): the call
// and its file ("write keydash.mem"), in order.
void VirtualLogDiskCalls(bool on);
const std::vector<std::string>& VirtualDiskCallLog();
// Call number `n` (from 1) fails with errno `error` without reaching the
// system; the calls before and after it pass.  0 fails none.
void VirtualFailDiskCall(long n, int error);
// The run ends at call number `n`, before it reaches the system, as a kill
// at that point would: the files the run had open are closed, what it wrote
// stays, and the run ends with exit code 128 + SIGKILL.  0 kills at none.
void VirtualKillAtDiskCall(long n);
// Close the files the run left open, as the end of its process would.
void VirtualCloseDiskFiles();
// Call `watch` before every file call (an empty function removes it), so a
// test can look at the files at every step of a run.
void VirtualWatchDiskCalls(std::function<void()> watch);
// Which file a name gives now (device and inode).
struct VirtualFile {
  uint64_t device = 0, inode = 0;
};
std::vector<VirtualFile> VirtualFilesNamed(const std::vector<std::string>& names);
// A folder with the sticky bit, where `files` are another member's (his
// group's to read and write): from now on removing one, renaming one or
// renaming over one fails with EPERM, and so does changing its owner or
// permissions, as for a player who does not own it.  A new file under one
// of their names is the run's own.  The reset forgets them.
void VirtualFilesOfAnotherMember(const std::vector<VirtualFile>& files);
