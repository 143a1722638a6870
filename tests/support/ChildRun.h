#pragma once
// A virtual run in a child process, for what must not happen to the test
// process itself: giving up root (which ignores file permissions) or a limit
// on the size of the files it writes.

#include <sys/types.h>

#include <functional>
#include <string>

struct ChildRunResult {
  bool ran = false;        // the child started the run and reported back
  bool exited = false;     // the program ended through an exit
  int exitCode = -1;       // its exit code
  std::string standardError;  // the run-time error report, if any
};

// Fork; in the child call `prepare` (false from it fails the run), then run
// `program` in virtual time and report the outcome.
ChildRunResult RunInChild(const std::function<bool()>& prepare, const std::function<void()>& program);

// Run `program` as a user without privileges: as root in a child that has
// become uid/gid 65534 (the working directory must let that user in), else
// in a child as it is.
ChildRunResult RunUnprivileged(const std::function<void()>& program);

// Everything a descriptor gives until its end (or an error: a
// pseudo-terminal's master gives EIO once the program on it has ended).
std::string ReadToEnd(int descriptor);
// Wait for a child process: its exit status, -1 when a signal ended it.
int WaitForExitStatus(pid_t child);
