#pragma once
// Short sessions of keydash and of its peers, each in a pseudo-terminal of
// its own, for their memory: the peak (VmHWM) and the resident memory by
// mapping just before the session's last key, of the program and of its
// child (keydash's tone player, when sound is on).  And the time each peer
// takes to its first complete screen, as keydash's title screen is timed.
//
// keydash plays a short game: a name at the title, a countdown, twenty
// keys (three of them misses), Escape, N and the ranking.  The peers are
// `cat` in raw mode (the floor: a program that only echoes), typespeed
// (its first word list, some keys) and gtypist (its first lesson, some
// keys), Debian's packages, when installed.

#include <string>
#include <vector>

#include "PtyChild.h"

struct SessionMemory {
  std::string label;
  bool ran = false;
  int64_t peakKiB = -1;       // VmHWM of the program before its last key
  int64_t childPeakKiB = -1;  // of its child, -1 when it has none
  std::vector<MappingKiB> mappings, childMappings;
};

// keydash at `keydash` with `args` (-s, or nothing for sound) through a
// short game.
SessionMemory KeydashSessionMemory(const std::string& label, const std::string& keydash,
                                   const std::vector<std::string>& args, const std::vector<std::string>& env,
                                   const std::string& workDir);

// The peers through a session each, those that are installed.
std::vector<SessionMemory> PeerSessionMemory(const std::vector<std::string>& env, const std::string& workDir);

// A peer's start: until its first screen is complete, `runs` times; the
// milliseconds of each (-1 when it never was), empty when it is not
// installed.
struct PeerStart {
  std::string label;
  std::vector<double> ms;
};
std::vector<PeerStart> TimePeerStarts(int runs, const std::vector<std::string>& env, const std::string& workDir);
