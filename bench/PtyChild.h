#pragma once
// A program started in a pseudo-terminal that the benchmark owns: its
// output is read as it arrives and fed to a TermScreen, and its CPU time,
// write calls and memory are read from /proc while it runs.

#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TermScreen.h"

struct PtyChild {
  pid_t pid = -1;
  int master = -1;
  TermScreen screen;
  int64_t bytesRead = 0;      // all output so far
  int64_t lastOutputNs = 0;   // arrival of the latest output
  bool closed = false;        // the terminal's other side is gone
  std::string* capture = nullptr;  // when set, every byte read is appended
  bool reaped = false;
  int status = 0;
  rusage usage{};
};

// CLOCK_MONOTONIC in nanoseconds.
int64_t NowNs();

// Starts argv[0] (a path) in a new 80x25 pseudo-terminal with exactly the
// environment `env` and working directory `cwd`.  Exits the benchmark when
// the terminal cannot be made.
void SpawnInPty(PtyChild& child, const std::vector<std::string>& argv,
                const std::vector<std::string>& env, const std::string& cwd);

// Waits up to `timeoutNs` for output and reads what has come (and whatever
// follows without a pause); returns the number of bytes, 0 on timeout.
int64_t ReadWithin(PtyChild& child, int64_t timeoutNs);

// Reads until no output has come for `quietNs`, at most until `maxNs` from
// now; returns the number of bytes.
int64_t ReadUntilQuiet(PtyChild& child, int64_t quietNs, int64_t maxNs);

// Reads until `done(screen)` holds or `timeoutNs` has passed; returns the
// arrival time of the output that made it hold, or -1.
template <typename Done>
int64_t ReadUntilScreen(PtyChild& child, Done done, int64_t timeoutNs) {
  int64_t deadline = NowNs() + timeoutNs;
  if (done(child.screen)) return NowNs();
  while (!child.closed) {
    int64_t left = deadline - NowNs();
    if (left <= 0) return -1;
    if (ReadWithin(child, left) > 0 && done(child.screen)) return child.lastOutputNs;
  }
  return -1;
}

// Writes one byte to the program's terminal, as a key.
void SendByte(PtyChild& child, char key);

// Waits up to `timeoutNs` for the program to end, then reaps it with its
// resource usage; true when it ended.
bool WaitForExit(PtyChild& child, int64_t timeoutNs);

// Ends a program that would not stop: SIGTERM, then SIGKILL; reaps it.
void StopChild(PtyChild& child);

// The process's children now (the game's tone player, when sound is on).
std::vector<pid_t> ProcessChildren(pid_t pid);

// CPU time of all the process's threads (scheduler run time), and of the
// processes below it (the tone player plays the game's sound, and a sound
// capture's plugin may start a program of its own), nanoseconds.
int64_t ProcessCpuNs(pid_t pid);

// User plus system time from /proc/<pid>/stat, with the processes' below
// it, in clock ticks.
int64_t ProcessCpuTicks(pid_t pid);

// Write system calls so far (syscw of /proc/<pid>/io), with the processes'
// below it; -1 when unreadable.
int64_t ProcessWriteCalls(pid_t pid);
// Bytes written so far, to any file (wchar of /proc/<pid>/io), -1 when unreadable.
int64_t ProcessBytesWritten(pid_t pid);

// VmHWM of /proc/<pid>/status in KiB, -1 when unreadable.
int64_t ProcessPeakKiB(pid_t pid);

// Resident memory now, by kind, in KiB (from /proc/<pid>/status).
struct ResidentKiB {
  int64_t anon = 0, file = 0, shmem = 0;
};
ResidentKiB ProcessResident(pid_t pid);

// Resident memory now by mapping (from /proc/<pid>/smaps), in KiB, largest
// first: a file's mappings under its name, "[heap]", "[stack]" and the
// like under theirs, anonymous ones as "anonymous".
struct MappingKiB {
  std::string name;
  int64_t rssKiB = 0;
};
std::vector<MappingKiB> ProcessMappings(pid_t pid);
