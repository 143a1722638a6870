#pragma once
// A program run as a child of a benchmark: its wall time and its own peak
// resident memory, read at its exit (VmHWM, stopped there by ptrace), where
// ru_maxrss would count the pages of the benchmark it held until its exec.

#include <sys/types.h>

#include <string>
#include <vector>

struct MeasuredRun {
  double seconds = 0;
  double peakMiB = 0;
  bool ok = false;  // it exited with status 0
};

// The peak resident memory of a running process so far (VmHWM), in MiB.
double PeakOf(pid_t process);
// `argv` (argv[0] looked up in PATH) run in `folder`, its standard output
// to /dev/null, waited for.
MeasuredRun RunMeasured(const std::vector<std::string>& argv, const std::string& folder);
