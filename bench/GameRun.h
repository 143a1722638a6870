#pragma once
// Two games of `keydash -s benchy` (or another command line) played in a pseudo-terminal, side by
// side with the machine's floor (`cat` in raw mode in a second terminal):
// game one idles for a window and then types a key at every second frame
// of the game (about 9 a second, one in 15 a miss) until 4 s before its
// end, game two types at 8 keys a second for a window and ends with Escape.

#include <cstdint>
#include <string>
#include <vector>

struct KeySample {
  double latencyUs = 0;   // key written until the first byte of the answer
  int64_t bytes = 0;      // bytes of the answer (until 3 ms of quiet)
  int64_t writes = 0;     // write calls the game made for it (-1: unknown)
  int64_t written = 0;    // bytes those calls wrote (-1: unknown)
  bool hit = true;
  bool verified = false;  // the screen changed as the key demands
  bool lineEnd = false;   // the hit finished the line: a new line was drawn
};

struct CpuWindow {
  double seconds = 0;
  double gameCpuNs = 0, floorCpuNs = 0;  // scheduler run time in the window
  int64_t gameCpuTicks = 0;              // user + system, clock ticks
  int64_t gameBytes = 0, gameWrites = 0; // output of the game in the window
  int keys = 0;
};

struct GameResults {
  bool played = false;
  std::string failure;                    // why the games did not run through
  std::vector<KeySample> fast, paced;     // game one's typing, game two's 8/s
  std::vector<double> floorFastUs, floorPacedUs;
  CpuWindow idle, typing;
  CpuWindow idleTickFloor;                // the tick loop, in the same window as `idle`
  CpuWindow typingWithMisses;             // game one's typing: a key every second frame, one in 15 a miss
  int64_t peakKiB = -1;                   // VmHWM just before the last key
  int64_t playerPeakKiB = -1;             // the tone player's then (sound on), -1 when there is none
  int64_t maxRssKiB = -1;                 // ru_maxrss after the end
  int exitCode = -1;
  std::string sampleHit;                  // the bytes of one hit's answer in game two
};

// Plays the two games with the binary at `keydash`, started with `args`
// (a player name, and -s for silence), in `workDir` (which receives the
// member file); `windowSeconds` is the length of the idle and the
// 8-keys-a-second windows.  `tickFloorArgv` (pty_bench's own tick loop),
// when given, runs beside the game's idle window, so the two are measured
// at the same moments.
GameResults RunGameBenchmark(const std::string& keydash, const std::vector<std::string>& args,
                             const std::vector<std::string>& env, const std::string& workDir,
                             double windowSeconds, const std::vector<std::string>& tickFloorArgv = {});

// keydash with `args` (no name: the title screen) left alone for
// `windowSeconds` once its title screen is complete, next to an idle `cat`.
CpuWindow MeasureTitleIdle(const std::string& keydash, const std::vector<std::string>& args,
                           const std::vector<std::string>& env, const std::string& workDir, double windowSeconds);

// The least a running game must do, timed the same way: the program
// `floorArgv` (pty_bench's own tick loop) left alone for `windowSeconds`.
CpuWindow MeasureTickFloor(const std::vector<std::string>& floorArgv, const std::vector<std::string>& env,
                           const std::string& workDir, double windowSeconds);

// One round of the idle game against its floor: `keydash` with `args` (a
// name, and -s) and the tick loop `floorArgv`, started one after the other
// (the loop first when `floorFirst`), measured side by side over
// `windowSeconds` of the game with no key, from a second after its first
// pass on.
struct IdleRound {
  bool measured = false;
  bool floorFirst = false;
  CpuWindow game, floor;  // each with its own CPU, bytes and write calls
};
IdleRound MeasureIdleRound(const std::string& keydash, const std::vector<std::string>& args,
                           const std::vector<std::string>& floorArgv, const std::vector<std::string>& env,
                           const std::string& workDir, double windowSeconds, bool floorFirst);
