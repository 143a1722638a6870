// The game benchmark: plays keydash through its terminal as a player would,
// reading the line to type from the screen, and times every key against
// the same key sent to `cat`.

#include "GameRun.h"

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "PtyChild.h"

namespace {

constexpr int64_t Ms = 1000000;
constexpr int64_t Second = 1000 * Ms;
constexpr int64_t AnswerQuietNs = 3 * Ms;  // an answer is complete after this silence
constexpr int MaxMisses = 20;              // the 27th miss would end the game
constexpr int MissEvery = 15;              // one key in 15 is a miss, in game one
constexpr int64_t TypingEndsNs = 56 * Second;  // game one types until 4 s before its end
// Game one types a key every second frame, about 9 a second: from the 13th
// hit within one second on, the speed graph's points would land on the rows
// of the line and the marker.
constexpr int64_t PacedIntervalNs = 125 * Ms;  // 8 keys a second
constexpr int SampleHitKey = 20;           // game two keeps the bytes of its first plain hit from here

// What the screen says about the line being typed.
struct LineState {
  bool inGame = false;
  int marker = 0;          // 0-based column of the "_" under the next character
  char32_t expected = 0;   // the character above it
};

// Reads row 12's marker and row 11's line; a game shows its line from
// column 1 of row 11 and a "_" under the next character (the typed keys
// before it, and the speed graph's points after 13 hits in a second, are
// never "_").
LineState ReadLine(const TermScreen& s) {
  LineState line;
  int last = -1;
  for (int c = 0; c < ScreenCols; ++c) {
    if (TermCell(s, 11, c) == U'_') last = c;
  }
  if (last < 0 || TermCell(s, 10, 0) == U' ') return line;
  line.inGame = true;
  line.marker = last;
  line.expected = TermCell(s, 10, last);
  return line;
}

// True while "Try again? (Y/N)" is on row 13.
bool AsksTryAgain(const TermScreen& s) { return TermHasText(s, 12, 31, "Try again? (Y/N)"); }

// A key that cannot match `expected` (the game folds letter case).
char MissKey(char32_t expected) { return (expected | 0x20) == ('#' | 0x20) ? '%' : '#'; }

// Nanoseconds since the last change of the wall-clock second.
int64_t WallNsIntoSecond() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_nsec;
}

// Reads the game's output until `untilNs`.
void ReadUntilTime(PtyChild& child, int64_t untilNs) {
  while (!child.closed) {
    int64_t left = untilNs - NowNs();
    if (left <= 0) return;
    ReadWithin(child, left);
  }
}

// Waits for the game's next frame of its own (the elapsed time, once a
// tick) and for its output to settle, away from a change of the second,
// so the answer to the next key cannot be mistaken for a frame.
void SyncToFrame(PtyChild& game) {
  for (int tries = 0; tries < 4; ++tries) {
    ReadWithin(game, 80 * Ms);
    ReadUntilQuiet(game, 1500000, 60 * Ms);
    int64_t into = WallNsIntoSecond();
    if (into > 6 * Ms && into < Second - 15 * Ms) return;
  }
}

// Sends one key and reads the whole answer.  The floor's write counts are
// read as well, so both keys go out after the same work.
KeySample TimeKey(PtyChild& child, char key) {
  KeySample sample;
  int64_t writesBefore = ProcessWriteCalls(child.pid);
  int64_t writtenBefore = ProcessBytesWritten(child.pid);
  int64_t sent = NowNs();
  SendByte(child, key);
  int64_t first = ReadWithin(child, 500 * Ms);
  if (first == 0) {
    sample.latencyUs = -1;
    return sample;
  }
  sample.latencyUs = static_cast<double>(child.lastOutputNs - sent) / 1000.0;
  sample.bytes = first + ReadUntilQuiet(child, AnswerQuietNs, 300 * Ms);
  sample.writes = writesBefore >= 0 ? ProcessWriteCalls(child.pid) - writesBefore : -1;
  sample.written = writtenBefore >= 0 ? ProcessBytesWritten(child.pid) - writtenBefore : -1;
  return sample;
}

// One key to the game (a hit, or a miss when `miss`), timed, with a floor
// sample from `cat` taken just before or just after it; false when the game
// is not showing a line to type.
bool PlayKey(PtyChild& game, PtyChild& floor, bool miss, bool floorFirst,
             std::vector<KeySample>& samples, std::vector<double>& floorUs, int& misses) {
  LineState line = ReadLine(game.screen);
  if (!line.inGame) return false;
  bool ascii = line.expected >= 0x20 && line.expected < 0x7f;
  if (!ascii) miss = true;
  char key = miss ? MissKey(line.expected) : static_cast<char>(line.expected);
  if (floorFirst) floorUs.push_back(TimeKey(floor, key).latencyUs);
  KeySample sample = TimeKey(game, key);
  if (!floorFirst) floorUs.push_back(TimeKey(floor, key).latencyUs);
  sample.hit = !miss;
  const TermScreen& s = game.screen;
  if (miss) {
    sample.verified = TermCell(s, 0, 53 + misses) == line.expected;
    ++misses;
  } else {
    LineState after = ReadLine(s);
    sample.lineEnd = after.inGame && after.marker == 0 && line.marker > 0;
    sample.verified = sample.lineEnd ||
        (TermCell(s, 11, line.marker) == static_cast<unsigned char>(key) && after.marker == line.marker + 1);
  }
  if (sample.latencyUs >= 0) samples.push_back(sample);
  return true;
}

// CPU, output and write calls of both programs at one moment.
struct Snapshot {
  int64_t at, gameNs, floorNs, gameTicks, gameBytes, gameWrites;
};

Snapshot Take(PtyChild& game, PtyChild& floor) {
  return {NowNs(), ProcessCpuNs(game.pid), ProcessCpuNs(floor.pid), ProcessCpuTicks(game.pid),
          game.bytesRead, ProcessWriteCalls(game.pid)};
}

CpuWindow Between(const Snapshot& a, const Snapshot& b, int keys) {
  CpuWindow w;
  w.seconds = static_cast<double>(b.at - a.at) / 1e9;
  w.gameCpuNs = static_cast<double>(b.gameNs - a.gameNs);
  w.floorCpuNs = static_cast<double>(b.floorNs - a.floorNs);
  w.gameCpuTicks = b.gameTicks - a.gameTicks;
  w.gameBytes = b.gameBytes - a.gameBytes;
  w.gameWrites = b.gameWrites - a.gameWrites;
  w.keys = keys;
  return w;
}

// Waits for a game's first line; returns when it came, or -1.
int64_t WaitForGame(PtyChild& game) {
  return ReadUntilScreen(game, [](const TermScreen& s) { return ReadLine(s).inGame; }, 20 * Second);
}

// Game one: an idle window (with the tick loop beside it, when there is
// one), then typing at every second frame.
bool PlayGameOne(PtyChild& game, PtyChild& floor, PtyChild* ticker, double window, GameResults& r) {
  int64_t start = WaitForGame(game);
  if (start < 0) {
    r.failure = "no game started within 20 s of starting keydash with a name";
    return false;
  }
  ReadUntilTime(game, start + Second);
  Snapshot a = Take(game, floor);
  int64_t tickerCpu = ticker ? ProcessCpuNs(ticker->pid) : 0;
  int64_t tickerWrites = ticker ? ProcessWriteCalls(ticker->pid) : 0;
  int64_t tickerBytes = ticker ? ProcessBytesWritten(ticker->pid) : 0;
  ReadUntilTime(game, a.at + static_cast<int64_t>(window * 1e9));
  Snapshot b = Take(game, floor);
  r.idle = Between(a, b, 0);
  if (ticker) {
    r.idleTickFloor = r.idle;
    r.idleTickFloor.gameCpuNs = static_cast<double>(ProcessCpuNs(ticker->pid) - tickerCpu);
    r.idleTickFloor.gameCpuTicks = 0;
    r.idleTickFloor.gameWrites = ProcessWriteCalls(ticker->pid) - tickerWrites;
    r.idleTickFloor.gameBytes = ProcessBytesWritten(ticker->pid) - tickerBytes;
    StopChild(*ticker);
  }

  int64_t stop = start + TypingEndsNs;
  int misses = 0, keys = 0;
  Snapshot typingStart = Take(game, floor);
  for (int k = 0; NowNs() < stop && !game.closed; ++k) {
    SyncToFrame(game);
    SyncToFrame(game);
    bool miss = misses < MaxMisses && k % MissEvery == MissEvery / 2;
    if (!PlayKey(game, floor, miss, k % 2 == 0, r.fast, r.floorFastUs, misses)) break;
    ++keys;
  }
  r.typingWithMisses = Between(typingStart, Take(game, floor), keys);
  if (ReadUntilScreen(game, AsksTryAgain, start + 80 * Second - NowNs()) < 0) {
    r.failure = "game one did not end with \"Try again? (Y/N)\"";
    return false;
  }
  ReadUntilQuiet(game, 50 * Ms, Second);
  SendByte(game, 'y');
  return true;
}

// Game two: typing at 8 keys a second for a window, then Escape.
bool PlayGameTwo(PtyChild& game, PtyChild& floor, double window, GameResults& r) {
  int64_t start = WaitForGame(game);
  if (start < 0) {
    r.failure = "no second game after answering Y";
    return false;
  }
  ReadUntilTime(game, start + Second);
  Snapshot a = Take(game, floor);
  int64_t end = a.at + static_cast<int64_t>(window * 1e9);
  int misses = 0, keys = 0;
  for (int k = 0; a.at + k * PacedIntervalNs < end - 70 * Ms && !game.closed; ++k) {
    ReadUntilTime(game, a.at + k * PacedIntervalNs);
    SyncToFrame(game);
    std::string answer;
    if (k >= SampleHitKey && r.sampleHit.empty()) game.capture = &answer;
    bool played = PlayKey(game, floor, false, k % 2 == 0, r.paced, r.floorPacedUs, misses);
    game.capture = nullptr;
    if (!played) break;
    if (!answer.empty() && !r.paced.empty() && !r.paced.back().lineEnd) r.sampleHit = answer;
    ++keys;
  }
  ReadUntilTime(game, end);
  Snapshot b = Take(game, floor);
  r.typing = Between(a, b, keys);

  SendByte(game, 0x1b);
  if (ReadUntilScreen(game, AsksTryAgain, 10 * Second) < 0) {
    r.failure = "Escape did not end game two";
    return false;
  }
  ReadUntilQuiet(game, 50 * Ms, Second);
  SendByte(game, 'n');
  return true;
}

// Where each thread of a program that stopped answering waits, from /proc.
void ShowThreads(pid_t pid) {
  std::string command = "for t in /proc/" + std::to_string(pid) +
                        "/task/*; do echo \"thread ${t##*/}: $(cat $t/comm) in $(cat $t/wchan)\"; "
                        "head -6 $t/stack 2>/dev/null; done >&2";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "pty_bench: no thread list\n");
}

}  // namespace

GameResults RunGameBenchmark(const std::string& keydash, const std::vector<std::string>& args,
                             const std::vector<std::string>& env, const std::string& workDir,
                             double windowSeconds, const std::vector<std::string>& tickFloorArgv) {
  GameResults r;
  PtyChild floor;
  SpawnInPty(floor, {"/bin/sh", "-c", "stty raw -echo; exec cat"}, env, workDir);
  ReadUntilQuiet(floor, 300 * Ms, Second);
  PtyChild game;
  std::vector<std::string> argv = {keydash};
  argv.insert(argv.end(), args.begin(), args.end());
  SpawnInPty(game, argv, env, workDir);

  PtyChild ticker;
  if (!tickFloorArgv.empty()) SpawnInPty(ticker, tickFloorArgv, env, workDir);
  std::fprintf(stderr, "pty_bench: game one (idle %.0f s, then typing)...\n", windowSeconds);
  bool ok = PlayGameOne(game, floor, tickFloorArgv.empty() ? nullptr : &ticker, windowSeconds, r);
  if (!tickFloorArgv.empty()) StopChild(ticker);
  if (ok) std::fprintf(stderr, "pty_bench: game two (8 keys a second for %.0f s)...\n", windowSeconds);
  ok = ok && PlayGameTwo(game, floor, windowSeconds, r);
  r.played = ok;
  if (ok) {
    ReadUntilQuiet(game, 300 * Ms, 3 * Second);  // the ranking, waiting for a key
    r.peakKiB = ProcessPeakKiB(game.pid);
    std::vector<pid_t> players = ProcessChildren(game.pid);
    if (!players.empty()) r.playerPeakKiB = ProcessPeakKiB(players[0]);
    SendByte(game, ' ');
    if (!WaitForExit(game, 5 * Second)) {
      r.failure = "keydash did not end after the ranking";
      r.played = false;
    }
  }
  bool ranOn = !game.reaped && !WaitForExit(game, 0);
  if (ranOn && !r.played) ShowThreads(game.pid);
  if (ranOn) {
    r.peakKiB = ProcessPeakKiB(game.pid);
    StopChild(game);
  }
  r.maxRssKiB = game.usage.ru_maxrss;
  r.exitCode = WIFEXITED(game.status) ? WEXITSTATUS(game.status) : -WTERMSIG(game.status);
  if (!r.played) {
    std::fprintf(stderr, "pty_bench: %s (keydash %s, status %d, after %lld bytes); the screen:\n",
                 r.failure.c_str(), ranOn ? "was stopped" : "had ended", r.exitCode,
                 static_cast<long long>(game.bytesRead));
    for (int row = 0; row < ScreenRows; ++row) std::fprintf(stderr, "|%s|\n", TermRowText(game.screen, row).c_str());
  }
  StopChild(floor);
  return r;
}

CpuWindow MeasureTitleIdle(const std::string& keydash, const std::vector<std::string>& args,
                           const std::vector<std::string>& env, const std::string& workDir, double windowSeconds) {
  PtyChild floor;
  SpawnInPty(floor, {"/bin/sh", "-c", "stty raw -echo; exec cat"}, env, workDir);
  PtyChild program;
  std::vector<std::string> argv = {keydash};
  argv.insert(argv.end(), args.begin(), args.end());
  SpawnInPty(program, argv, env, workDir);
  CpuWindow w;
  int64_t shown = ReadUntilScreen(
      program, [](const TermScreen& s) { return TermHasText(s, 23, 61, "KEYDASH version1.0"); }, 10 * Second);
  if (shown >= 0) {
    ReadUntilTime(program, shown + Second);
    Snapshot a = Take(program, floor);
    ReadUntilTime(program, a.at + static_cast<int64_t>(windowSeconds * 1e9));
    Snapshot b = Take(program, floor);
    w = Between(a, b, 0);
  }
  SendByte(program, 3);
  if (!WaitForExit(program, 2 * Second)) StopChild(program);
  StopChild(floor);
  return w;
}

CpuWindow MeasureTickFloor(const std::vector<std::string>& floorArgv, const std::vector<std::string>& env,
                           const std::string& workDir, double windowSeconds) {
  PtyChild floor;
  SpawnInPty(floor, {"/bin/sh", "-c", "stty raw -echo; exec cat"}, env, workDir);
  PtyChild ticker;
  SpawnInPty(ticker, floorArgv, env, workDir);
  ReadUntilTime(ticker, NowNs() + Second);
  Snapshot a = Take(ticker, floor);
  ReadUntilTime(ticker, a.at + static_cast<int64_t>(windowSeconds * 1e9));
  Snapshot b = Take(ticker, floor);
  StopChild(ticker);
  StopChild(floor);
  return Between(a, b, 0);
}

IdleRound MeasureIdleRound(const std::string& keydash, const std::vector<std::string>& args,
                           const std::vector<std::string>& floorArgv, const std::vector<std::string>& env,
                           const std::string& workDir, double windowSeconds, bool floorFirst) {
  IdleRound r;
  r.floorFirst = floorFirst;
  std::vector<std::string> argv = {keydash};
  argv.insert(argv.end(), args.begin(), args.end());
  PtyChild game, ticker;
  if (floorFirst) SpawnInPty(ticker, floorArgv, env, workDir);
  SpawnInPty(game, argv, env, workDir);
  if (!floorFirst) SpawnInPty(ticker, floorArgv, env, workDir);
  int64_t start = WaitForGame(game);
  if (start >= 0) {
    ReadUntilTime(game, start + Second);
    ReadWithin(ticker, 0);
    int64_t at = NowNs();
    int64_t gameCpu = ProcessCpuNs(game.pid), floorCpu = ProcessCpuNs(ticker.pid);
    int64_t gameWrites = ProcessWriteCalls(game.pid), floorWrites = ProcessWriteCalls(ticker.pid);
    int64_t gameBytes = ProcessBytesWritten(game.pid), floorBytes = ProcessBytesWritten(ticker.pid);
    // Both terminals are read as they go, so neither program waits on a full one.
    for (int64_t end = at + static_cast<int64_t>(windowSeconds * 1e9); NowNs() < end;) {
      ReadWithin(game, 5 * Ms);
      ReadWithin(ticker, 0);
    }
    double seconds = static_cast<double>(NowNs() - at) / 1e9;
    r.game.seconds = r.floor.seconds = seconds;
    r.game.gameCpuNs = static_cast<double>(ProcessCpuNs(game.pid) - gameCpu);
    r.floor.gameCpuNs = static_cast<double>(ProcessCpuNs(ticker.pid) - floorCpu);
    r.game.gameWrites = ProcessWriteCalls(game.pid) - gameWrites;
    r.floor.gameWrites = ProcessWriteCalls(ticker.pid) - floorWrites;
    r.game.gameBytes = ProcessBytesWritten(game.pid) - gameBytes;
    r.floor.gameBytes = ProcessBytesWritten(ticker.pid) - floorBytes;
    r.measured = true;
  }
  StopChild(game);
  StopChild(ticker);
  return r;
}
