// pty_bench: starts the real keydash binary in pseudo-terminals of its own
// (80x25, TERM=xterm-256color, LANG=C.UTF-8) and measures what a player
// feels: key-to-screen latency, bytes per key, CPU while idle and while
// typing, time to a complete title screen and peak memory, each next to the
// floor of the machine measured in the same run.  Prints a Markdown report.
//
//   pty_bench --keydash PATH [--window SECONDS] [--runs N]
//             [--sound-env NAME=VALUE]... [--null-sound-env NAME=VALUE]...
//             [--idle-rounds N] [--skip-game] [--sound-game] [--show-screens]
//             [--before PATH] [--latency-rounds N]
//
// --sound-env adds a variable to the environment of the runs "with sound,
// dummy device" (for instance HOME=dir-with-asoundrc); without any, those
// runs are left out.  --sound-game plays the games once more that way,
// without -s, for figures beside the targets.  --null-sound-env does the
// same for a device that is not paced (ALSA's null device): the games are
// played once more there, with sound.  --idle-rounds (5 unless given; 0
// leaves them out) measures the idle game against the tick loop in rounds
// of their own, side by side, the one started first turned each round.
// --before names another keydash binary (an earlier build) whose start-up
// and memory are measured beside this one's, in turns, in the same run.
// --latency-rounds N (5 unless given) plays the two games of the key's
// latency N times, each round beside a `cat` of its own, and judges the
// latency on the median of the rounds (1 for a quick run).
// The memory of a short session by mapping is measured for keydash (-s,
// and with sound on the null device with its tone player) and for its
// peers `cat`, typespeed and gtypist (when installed).

#include <poll.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "GameRun.h"
#include "MemoryRun.h"
#include "PtyChild.h"
#include "TickLoop.h"

namespace {

struct Options {
  std::string keydash;
  double windowSeconds = 20;
  int runs = 20;
  std::vector<std::string> soundEnv;
  std::vector<std::string> nullSoundEnv;
  int idleRounds = 5;
  bool skipGame = false;
  bool showScreens = false;  // print the emulated screens on standard error
  bool soundGame = false;    // also play the games with sound on the dummy device
  std::string before;        // an earlier keydash, measured beside this one
  int latencyRounds = 5;     // rounds of the games for the key's latency
};

struct Figures {
  double median = 0, p90 = 0, p99 = 0, max = 0;
  size_t count = 0;
};

// Nearest-rank percentiles of the values (negative ones are failures and
// are left out).
Figures Summarise(std::vector<double> values) {
  values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }), values.end());
  Figures f;
  f.count = values.size();
  if (values.empty()) return f;
  std::sort(values.begin(), values.end());
  auto rank = [&](double p) {
    size_t i = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values[std::min(values.size() - 1, i == 0 ? 0 : i - 1)];
  };
  f.median = rank(0.5);
  f.p90 = rank(0.9);
  f.p99 = rank(0.99);
  f.max = values.back();
  return f;
}

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: pty_bench --keydash PATH [--window SECONDS] [--runs N]\n"
               "                 [--sound-env NAME=VALUE]... [--null-sound-env NAME=VALUE]...\n"
               "                 [--idle-rounds N] [--skip-game] [--sound-game] [--show-screens]\n"
               "                 [--before PATH] [--latency-rounds N]\n");
  std::exit(2);
}

Options ReadOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    if (a == "--keydash" && hasValue) {
      o.keydash = argv[++i];
    } else if (a == "--window" && hasValue) {
      o.windowSeconds = std::atof(argv[++i]);
    } else if (a == "--runs" && hasValue) {
      o.runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--sound-env" && hasValue) {
      o.soundEnv.push_back(argv[++i]);
    } else if (a == "--null-sound-env" && hasValue) {
      o.nullSoundEnv.push_back(argv[++i]);
    } else if (a == "--idle-rounds" && hasValue) {
      o.idleRounds = std::max(0, std::atoi(argv[++i]));
    } else if (a == "--skip-game") {
      o.skipGame = true;
    } else if (a == "--show-screens") {
      o.showScreens = true;
    } else if (a == "--sound-game") {
      o.soundGame = true;
    } else if (a == "--before" && hasValue) {
      o.before = argv[++i];
    } else if (a == "--latency-rounds" && hasValue) {
      o.latencyRounds = std::max(1, std::atoi(argv[++i]));
    } else {
      Usage();
    }
  }
  if (o.keydash.empty() || o.windowSeconds <= 0) Usage();
  char* absolute = realpath(o.keydash.c_str(), nullptr);  // the runs start in a directory of their own
  if (absolute == nullptr) {
    perror(o.keydash.c_str());
    std::exit(2);
  }
  o.keydash = absolute;
  std::free(absolute);
  if (!o.before.empty()) {
    absolute = realpath(o.before.c_str(), nullptr);
    if (absolute == nullptr) {
      perror(o.before.c_str());
      std::exit(2);
    }
    o.before = absolute;
    std::free(absolute);
  }
  return o;
}

// A time zone whose local time is now about noon, so no game starts near
// midnight (a game started at or after 23:58:00 ends the program).
std::string NoonTimeZone() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // POSIX TZ offsets count west: "BEN5" is five hours behind UTC.
  return "TZ=BEN" + std::to_string(utc.tm_hour - 12);
}

// The environment of every run: nothing of the caller's but PATH.
std::vector<std::string> BaseEnvironment(const std::string& home) {
  const char* path = std::getenv("PATH");
  return {"TERM=xterm-256color", "LANG=C.UTF-8", NoonTimeZone(), "HOME=" + home,
          std::string("PATH=") + (path ? path : "/usr/bin:/bin")};
}

// The environment with the given variables set or replaced.
std::vector<std::string> WithVariables(std::vector<std::string> env, const std::vector<std::string>& extra) {
  for (const std::string& e : extra) {
    std::string name = e.substr(0, e.find('=') + 1);
    env.erase(std::remove_if(env.begin(), env.end(), [&](const std::string& v) { return v.rfind(name, 0) == 0; }),
              env.end());
    env.push_back(e);
  }
  return env;
}

std::string MakeTempDir(const char* pattern) {
  std::string dir = std::string("/tmp/") + pattern;
  if (mkdtemp(dir.data()) == nullptr) {
    perror("mkdtemp");
    std::exit(2);
  }
  return dir;
}

// The title screen is complete once its last text, the version on row 24,
// has arrived (and its first, the greeting bar, is there too).
bool TitleComplete(const TermScreen& s) {
  return TermHasText(s, 23, 61, "KEYDASH version1.0") && TermHasText(s, 0, 1, "Hey! Welcome");
}

// The emulated screen, framed, on standard error.
void ShowScreen(const std::string& label, const TermScreen& s) {
  std::fprintf(stderr, "--- %s\n", label.c_str());
  for (int r = 0; r < ScreenRows; ++r) std::fprintf(stderr, "|%s|\n", TermRowText(s, r).c_str());
}

struct StartupRuns {
  std::string label;
  std::vector<double> ms;      // start until complete, -1 when it never was
  int64_t peakKiB = 0;         // largest ru_maxrss of the runs
  ResidentKiB resident;        // largest of each kind, at the finished title screen
  int stopped = 0;             // runs that Ctrl-C did not end within 2 s
};

// One kind of title-screen run: its binary, arguments and environment.
struct TitleStart {
  std::string label, keydash;
  std::vector<std::string> args, env;
};

// One run of `start`, timed until the title screen is complete, into `r`;
// it ends with Ctrl-C at the name prompt.
void TimeOneTitleScreen(const TitleStart& start, const std::string& workDir, bool show,
                        StartupRuns& r) {
  std::vector<std::string> argv = {start.keydash};
  argv.insert(argv.end(), start.args.begin(), start.args.end());
  PtyChild child;
  int64_t began = NowNs();
  SpawnInPty(child, argv, start.env, workDir);
  int64_t done = ReadUntilScreen(child, TitleComplete, 5000000000);
  r.ms.push_back(done < 0 ? -1 : static_cast<double>(done - began) / 1e6);
  ReadUntilQuiet(child, 20000000, 1000000000);
  if (show) ShowScreen(start.label, child.screen);
  ResidentKiB now = ProcessResident(child.pid);
  r.resident.anon = std::max(r.resident.anon, now.anon);
  r.resident.file = std::max(r.resident.file, now.file);
  r.resident.shmem = std::max(r.resident.shmem, now.shmem);
  SendByte(child, 3);
  if (!WaitForExit(child, 2000000000)) {
    ++r.stopped;
    StopChild(child);
  }
  r.peakKiB = std::max<int64_t>(r.peakKiB, child.usage.ru_maxrss);
}

// Each kind of start `o.runs` times, in turns, so that the machine's load
// weighs on all of them alike.
std::vector<StartupRuns> TimeTitleScreensInTurns(const Options& o, const std::vector<TitleStart>& starts,
                                                 const std::string& workDir) {
  std::vector<StartupRuns> runs(starts.size());
  for (size_t s = 0; s < starts.size(); ++s) runs[s].label = starts[s].label;
  for (int i = 0; i < o.runs; ++i) {
    for (size_t s = 0; s < starts.size(); ++s) TimeOneTitleScreen(starts[s], workDir, o.showScreens && i == 0, runs[s]);
  }
  return runs;
}

StartupRuns TimeTitleScreen(const std::string& label, const Options& o, const std::vector<std::string>& args,
                            const std::vector<std::string>& env, const std::string& workDir) {
  return TimeTitleScreensInTurns(o, {{label, o.keydash, args, env}}, workDir)[0];
}

// The floor of a start: a program that prints the same last text at once.
StartupRuns TimeSpawnFloor(const Options& o, const std::vector<std::string>& env, const std::string& workDir) {
  StartupRuns r;
  r.label = "floor: `printf` of the same text";
  for (int i = 0; i < o.runs; ++i) {
    PtyChild child;
    int64_t start = NowNs();
    SpawnInPty(child, {"/usr/bin/printf", "KEYDASH version1.0"}, env, workDir);
    int64_t done = ReadUntilScreen(
        child, [](const TermScreen& s) { return TermHasText(s, 0, 0, "KEYDASH version1.0"); }, 5000000000);
    r.ms.push_back(done < 0 ? -1 : static_cast<double>(done - start) / 1e6);
    if (!WaitForExit(child, 2000000000)) StopChild(child);
    r.peakKiB = std::max<int64_t>(r.peakKiB, child.usage.ru_maxrss);
  }
  return r;
}

std::string FirstLineWith(const std::string& path, const std::string& key) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) {
      size_t colon = line.find(':');
      return colon == std::string::npos ? line : line.substr(colon + 2);
    }
  }
  return "unknown";
}

void PrintMachine() {
  utsname u{};
  uname(&u);
  std::ifstream load("/proc/loadavg");
  std::string l1, l5, l15;
  load >> l1 >> l5 >> l15;
  std::time_t now = std::time(nullptr);
  char when[64];
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  std::printf("## Machine\n\n");
  std::printf("- %s; nproc %ld; CPU: %s; kernel %s %s\n", when, sysconf(_SC_NPROCESSORS_ONLN),
              FirstLineWith("/proc/cpuinfo", "model name").c_str(), u.sysname, u.release);
  std::printf("- load average at the start: %s %s %s\n\n", l1.c_str(), l5.c_str(), l15.c_str());
}

const char* Verdict(bool pass) { return pass ? "pass" : "FAIL"; }

void PrintLatencyRow(const char* label, const std::vector<double>& us) {
  Figures f = Summarise(us);
  std::printf("| %s | %zu | %.0f | %.0f | %.0f | %.0f |\n", label, f.count, f.median, f.p90, f.p99, f.max);
}

std::vector<double> Latencies(const std::vector<KeySample>& samples) {
  std::vector<double> v;
  for (const KeySample& s : samples) v.push_back(s.latencyUs);
  return v;
}

// One round of the games: every key's latency beside `cat`'s at the same
// moments.
struct LatencyRound {
  Figures game, floor;
};

LatencyRound RoundOf(const GameResults& g) {
  std::vector<KeySample> all = g.fast;
  all.insert(all.end(), g.paced.begin(), g.paced.end());
  std::vector<double> floor = g.floorFastUs;
  floor.insert(floor.end(), g.floorPacedUs.begin(), g.floorPacedUs.end());
  return {Summarise(Latencies(all)), Summarise(floor)};
}

// The nearest-rank median, of values that may be negative.
double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[(values.size() + 1) / 2 - 1];
}

// The rounds one by one, then the two figures judged: the median of the
// rounds' ratios of medians, and of their p90s over the floor's.
void PrintLatencyRounds(const std::vector<LatencyRound>& rounds, double& ratio, double& p90Over) {
  std::printf("## Key-to-screen latency in rounds (us; each round the two games beside a `cat` of its own)\n\n");
  std::printf("| round | keys | keydash median | `cat` median | ratio | keydash p90 | `cat` p90 | p90 over `cat`'s |\n"
              "|---|---|---|---|---|---|---|---|\n");
  std::vector<double> ratios, overs;
  for (size_t i = 0; i < rounds.size(); ++i) {
    const LatencyRound& r = rounds[i];
    ratios.push_back(r.game.median / r.floor.median);
    overs.push_back(r.game.p90 - r.floor.p90);
    std::printf("| %zu | %zu | %.0f | %.0f | %.2fx | %.0f | %.0f | %+.0f |\n", i + 1, r.game.count, r.game.median,
                r.floor.median, ratios.back(), r.game.p90, r.floor.p90, overs.back());
  }
  ratio = MedianOf(ratios);
  p90Over = MedianOf(overs);
  auto [lowRatio, highRatio] = std::minmax_element(ratios.begin(), ratios.end());
  auto [lowOver, highOver] = std::minmax_element(overs.begin(), overs.end());
  std::printf("\nMedian of %zu rounds: %.2fx `cat`'s median (%.2fx to %.2fx), p90 %+.0f us over `cat`'s (%+.0f to "
              "%+.0f).\n\n",
              rounds.size(), ratio, *lowRatio, *highRatio, p90Over, *lowOver, *highOver);
}

void PrintOutputRow(const char* label, const std::vector<KeySample>& samples, int kind) {
  std::vector<double> bytes, writes, written;
  for (const KeySample& s : samples) {
    bool hit = s.hit && !s.lineEnd;
    if ((kind == 0 && hit) || (kind == 1 && !s.hit) || (kind == 2 && s.lineEnd)) {
      bytes.push_back(static_cast<double>(s.bytes));
      writes.push_back(static_cast<double>(s.writes));
      written.push_back(static_cast<double>(s.written));
    }
  }
  Figures b = Summarise(bytes), w = Summarise(writes), c = Summarise(written);
  std::printf("| %s | %zu | %.0f | %.0f | %.0f | %.0f | %.0f |\n", label, b.count, b.median, b.max, c.median,
              w.median, w.max);
}

// Bytes as C escapes, for the report.
std::string Escaped(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    char code[8];
    if (c == 0x1b) {
      text += "\\e";
    } else if (c < 0x20 || c >= 0x7f) {
      std::snprintf(code, sizeof code, "\\x%02x", c);
      text += code;
    } else if (c == '`') {
      text += "\\x60";
    } else {
      text.push_back(static_cast<char>(c));
    }
  }
  return text;
}

double Share(double cpuNs, double seconds) { return seconds > 0 ? cpuNs / (seconds * 1e9) * 100.0 : 0; }

void PrintCpuRow(const char* label, const CpuWindow& w) {
  std::printf("| %s | %.1f | %d | %.3f %% | %.3f %% | %.2f %% | %.0f | %.1f |\n", label, w.seconds, w.keys,
              Share(w.gameCpuNs, w.seconds), Share(w.floorCpuNs, w.seconds),
              static_cast<double>(w.gameCpuTicks) / static_cast<double>(sysconf(_SC_CLK_TCK)) / w.seconds * 100.0,
              static_cast<double>(w.gameBytes) / w.seconds, static_cast<double>(w.gameWrites) / w.seconds);
}

void PrintStartupRow(const StartupRuns& r) {
  Figures f = Summarise(r.ms);
  size_t failed = r.ms.size() - f.count;
  std::string note = failed ? " (" + std::to_string(failed) + " incomplete)" : "";
  if (r.stopped > 0) note += " (" + std::to_string(r.stopped) + " not ended by Ctrl-C)";
  std::printf("| %s | %zu%s | %.2f | %.2f | %.2f | %.2f | %.2f / %.2f / %.2f |\n", r.label.c_str(), f.count,
              note.c_str(), f.median, f.p90, f.max,
              static_cast<double>(r.peakKiB) / 1024.0, static_cast<double>(r.resident.anon) / 1024.0,
              static_cast<double>(r.resident.file) / 1024.0, static_cast<double>(r.resident.shmem) / 1024.0);
}

void PrintGame(const GameResults& g, const char* title) {
  std::vector<KeySample> all = g.fast;
  all.insert(all.end(), g.paced.begin(), g.paced.end());
  std::vector<double> floorAll = g.floorFastUs;
  floorAll.insert(floorAll.end(), g.floorPacedUs.begin(), g.floorPacedUs.end());
  size_t verified = std::count_if(all.begin(), all.end(), [](const KeySample& s) { return s.verified; });

  std::printf("## %s: key-to-screen latency (us, key written until the first byte of the answer)\n\n", title);
  std::printf("| | keys | median | p90 | p99 | max |\n|---|---|---|---|---|---|\n");
  PrintLatencyRow("keydash, all keys", Latencies(all));
  PrintLatencyRow("floor (`cat` raw), at the same moments", floorAll);
  PrintLatencyRow("keydash, game one (a key every second frame)", Latencies(g.fast));
  PrintLatencyRow("floor, game one", g.floorFastUs);
  PrintLatencyRow("keydash, game two (8 keys a second)", Latencies(g.paced));
  PrintLatencyRow("floor, game two", g.floorPacedUs);
  std::printf("\n%zu of %zu answers showed on the emulated screen exactly what the key demands.\n\n", verified,
              all.size());

  std::printf("## %s: output per key\n\n", title);
  std::printf("| key | keys | bytes median | bytes max | bytes written (wchar) median | write calls median | "
              "write calls max |\n|---|---|---|---|---|---|---|\n");
  PrintOutputRow("hit", all, 0);
  PrintOutputRow("miss", all, 1);
  PrintOutputRow("hit that ends the line (new line drawn)", all, 2);
  if (!g.sampleHit.empty()) {
    std::printf("\nOne hit's answer (%zu bytes): `%s`\n", g.sampleHit.size(), Escaped(g.sampleHit).c_str());
  }
  std::printf("\nkeydash: peak resident memory %.2f MiB (VmHWM before the last key), ru_maxrss %.2f MiB; "
              "exit code %d.\n",
              static_cast<double>(g.peakKiB) / 1024.0, static_cast<double>(g.maxRssKiB) / 1024.0, g.exitCode);
  if (g.playerPeakKiB > 0) {
    std::printf("Its tone player: peak %.2f MiB; the two together %.2f MiB.\n",
                static_cast<double>(g.playerPeakKiB) / 1024.0, static_cast<double>(g.peakKiB + g.playerPeakKiB) / 1024.0);
  }
  std::printf("\n");
}

// One column of a table of mappings: a program's peak and its resident
// memory by mapping.
struct MemoryColumn {
  std::string label;
  int64_t peakKiB = -1;
  std::vector<MappingKiB> mappings;
};

int64_t MappingKiBOf(const MemoryColumn& c, const std::string& name) {
  for (const MappingKiB& m : c.mappings) {
    if (m.name == name) return m.rssKiB;
  }
  return 0;
}

// The columns' peaks, then every mapping of 8 KiB or more in any column
// (largest first), then each column's sum.
void PrintMappingTable(const std::vector<MemoryColumn>& columns) {
  std::vector<std::pair<int64_t, std::string>> names;
  for (const MemoryColumn& c : columns) {
    for (const MappingKiB& m : c.mappings) {
      auto found = std::find_if(names.begin(), names.end(), [&](const auto& n) { return n.second == m.name; });
      if (found == names.end()) names.push_back({m.rssKiB, m.name});
      else found->first = std::max(found->first, m.rssKiB);
    }
  }
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::printf("| KiB |");
  for (const MemoryColumn& c : columns) std::printf(" %s |", c.label.c_str());
  std::printf("\n|---|");
  for (size_t i = 0; i < columns.size(); ++i) std::printf("---|");
  std::printf("\n| **peak (VmHWM)** |");
  for (const MemoryColumn& c : columns) std::printf(" **%lld** |", static_cast<long long>(c.peakKiB));
  std::printf("\n");
  for (const auto& [largest, name] : names) {
    if (largest < 8) continue;
    std::printf("| `%s` |", name.c_str());
    for (const MemoryColumn& c : columns) std::printf(" %lld |", static_cast<long long>(MappingKiBOf(c, name)));
    std::printf("\n");
  }
  std::printf("| resident at the end, all mappings |");
  for (const MemoryColumn& c : columns) {
    int64_t sum = 0;
    for (const MappingKiB& m : c.mappings) sum += m.rssKiB;
    std::printf(" %lld |", static_cast<long long>(sum));
  }
  std::printf("\n\n");
}

MemoryColumn Column(const std::string& label, const SessionMemory& m) { return {label, m.peakKiB, m.mappings}; }

MemoryColumn PlayerColumn(const std::string& label, const SessionMemory& m) {
  return {label, m.childPeakKiB, m.childMappings};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--tick-loop") == 0) RunTickLoop();
  Options o = ReadOptions(argc, argv);
  std::string home = MakeTempDir("keydash-bench-home-XXXXXX");
  std::string work = MakeTempDir("keydash-bench-work-XXXXXX");
  std::vector<std::string> env = BaseEnvironment(home);
  std::vector<std::string> soundEnv = WithVariables(env, o.soundEnv);

  std::printf("# pty_bench: keydash in a pseudo-terminal (80x25, TERM=xterm-256color)\n\n");
  PrintMachine();

  std::fprintf(stderr, "pty_bench: start-up runs...\n");
  std::vector<StartupRuns> starts;
  starts.push_back(TimeSpawnFloor(o, env, work));
  {
    std::vector<TitleStart> silent = {{"`keydash -s`", o.keydash, {"-s"}, env}};
    if (!o.before.empty()) silent.push_back({"`keydash -s`, before (" + o.before + ")", o.before, {"-s"}, env});
    for (StartupRuns& r : TimeTitleScreensInTurns(o, silent, work)) starts.push_back(r);
  }
  std::vector<PeerStart> peerStarts = TimePeerStarts(o.runs, env, work);
  starts.push_back(TimeTitleScreen("`keydash` (sound, this machine's audio)", o, {}, env, work));
  if (!o.soundEnv.empty()) {
    starts.push_back(TimeTitleScreen("`keydash` (sound, paced dummy device)", o, {}, soundEnv, work));
  }
  std::fprintf(stderr, "pty_bench: title screen left alone for %.0f s...\n", o.windowSeconds);
  std::vector<std::pair<std::string, CpuWindow>> cpu;
  char* self = realpath("/proc/self/exe", nullptr);
  std::vector<std::string> tickLoop = {self, "--tick-loop"};
  std::free(self);
  cpu.emplace_back("floor: the tick loop (wakes as a game does, writes what its frames write)",
                   MeasureTickFloor(tickLoop, env, work, o.windowSeconds));
  cpu.emplace_back("title screen of `keydash -s`, no keys",
                   MeasureTitleIdle(o.keydash, {"-s"}, env, work, o.windowSeconds));
  if (!o.soundEnv.empty()) {
    cpu.emplace_back("title screen of `keydash` (sound, dummy device), no keys",
                     MeasureTitleIdle(o.keydash, {}, soundEnv, work, o.windowSeconds));
  }
  GameResults game;
  if (!o.skipGame) game = RunGameBenchmark(o.keydash, {"-s", "benchy"}, env, work, o.windowSeconds, tickLoop);
  if (game.played) {
    cpu.emplace_back("game of `keydash -s benchy` running, no keys", game.idle);
    cpu.emplace_back("floor beside it: the tick loop in the same window", game.idleTickFloor);
    cpu.emplace_back("game, typing at 8 keys a second", game.typing);
    cpu.emplace_back("game, a key every second frame, one in 15 a miss", game.typingWithMisses);
  }
  std::vector<LatencyRound> latencyRounds;
  if (game.played) latencyRounds.push_back(RoundOf(game));
  for (int round = 2; round <= o.latencyRounds && game.played; ++round) {
    std::fprintf(stderr, "pty_bench: the key's latency, round %d of %d...\n", round, o.latencyRounds);
    GameResults again = RunGameBenchmark(o.keydash, {"-s", "benchy"}, env, work, o.windowSeconds);
    if (again.played) latencyRounds.push_back(RoundOf(again));
  }
  GameResults soundGame;
  if (o.soundGame && !o.soundEnv.empty()) {
    std::fprintf(stderr, "pty_bench: the games again, with sound on the dummy device...\n");
    soundGame = RunGameBenchmark(o.keydash, {"soundy"}, soundEnv, work, o.windowSeconds);
    if (soundGame.played) {
      cpu.emplace_back("game of `keydash soundy` (dummy device), no keys", soundGame.idle);
      cpu.emplace_back("the same, typing at 8 keys a second", soundGame.typing);
      cpu.emplace_back("the same, a key every second frame, one in 15 a miss", soundGame.typingWithMisses);
    }
  }

  GameResults nullGame;
  if (!o.nullSoundEnv.empty()) {
    std::fprintf(stderr, "pty_bench: the games again, with sound on a device that is not paced...\n");
    nullGame = RunGameBenchmark(o.keydash, {"nully"}, WithVariables(env, o.nullSoundEnv), work, o.windowSeconds);
    if (nullGame.played) {
      cpu.emplace_back("game of `keydash nully` (null device), no keys", nullGame.idle);
      cpu.emplace_back("the same, typing at 8 keys a second", nullGame.typing);
      cpu.emplace_back("the same, a key every second frame, one in 15 a miss", nullGame.typingWithMisses);
    }
  }
  std::fprintf(stderr, "pty_bench: memory of short sessions, keydash's and its peers'...\n");
  std::vector<SessionMemory> silentMemory = {KeydashSessionMemory("`keydash -s`", o.keydash, {"-s"}, env, work)};
  if (!o.before.empty()) silentMemory.push_back(KeydashSessionMemory("before", o.before, {"-s"}, env, work));
  std::vector<SessionMemory> peerMemory = PeerSessionMemory(env, work);
  std::vector<SessionMemory> soundMemory;
  if (!o.nullSoundEnv.empty()) {
    std::vector<std::string> nullEnv = WithVariables(env, o.nullSoundEnv);
    soundMemory.push_back(KeydashSessionMemory("`keydash`", o.keydash, {}, nullEnv, work));
    if (!o.before.empty()) soundMemory.push_back(KeydashSessionMemory("before", o.before, {}, nullEnv, work));
  }
  std::vector<IdleRound> rounds;
  for (int i = 0; i < o.idleRounds; ++i) {
    std::fprintf(stderr, "pty_bench: idle round %d of %d...\n", i + 1, o.idleRounds);
    rounds.push_back(MeasureIdleRound(o.keydash, {"-s", "idler"}, tickLoop, env, work, o.windowSeconds, i % 2 == 0));
  }

  if (game.played) PrintGame(game, "`keydash -s benchy`");
  double roundRatio = 0, roundP90Over = 0;
  if (!latencyRounds.empty()) PrintLatencyRounds(latencyRounds, roundRatio, roundP90Over);
  if (soundGame.played) PrintGame(soundGame, "`keydash soundy` (sound, dummy device)");
  std::printf("## CPU (share of one core)\n\n");
  std::printf("| window | s | keys | keydash | floor (`cat`) | keydash from /proc/pid/stat | bytes/s out | "
              "write calls/s |\n|---|---|---|---|---|---|---|---|\n");
  for (const auto& [label, window] : cpu) PrintCpuRow(label.c_str(), window);
  std::printf("\n");
  std::vector<double> idleRatios;
  if (!rounds.empty()) {
    std::printf("## The idle game against the tick loop, side by side (%.0f s windows)\n\n", o.windowSeconds);
    std::printf("| round | started first | keydash | tick loop | ratio | keydash wakes/s | loop wakes/s | "
                "keydash bytes/s | loop bytes/s |\n|---|---|---|---|---|---|---|---|---|\n");
    for (size_t i = 0; i < rounds.size(); ++i) {
      const IdleRound& r = rounds[i];
      if (!r.measured) {
        std::printf("| %zu | - | no game | | | | | | |\n", i + 1);
        continue;
      }
      double g = Share(r.game.gameCpuNs, r.game.seconds), f = Share(r.floor.gameCpuNs, r.floor.seconds);
      idleRatios.push_back(g / f);
      std::printf("| %zu | %s | %.3f %% | %.3f %% | %.2fx | %.1f | %.1f | %.0f | %.0f |\n", i + 1,
                  r.floorFirst ? "loop" : "keydash", g, f, g / f,
                  static_cast<double>(r.game.gameWrites) / r.game.seconds,
                  static_cast<double>(r.floor.gameWrites) / r.floor.seconds,
                  static_cast<double>(r.game.gameBytes) / r.game.seconds,
                  static_cast<double>(r.floor.gameBytes) / r.floor.seconds);
    }
    std::printf("\n");
  }
  std::printf("## Start-up to a complete title screen (ms) and peak memory\n\n");
  std::printf("| run | runs | median | p90 | max | peak RSS MiB | anon / file / shmem MiB at the title |\n"
              "|---|---|---|---|---|---|---|\n");
  for (const StartupRuns& r : starts) PrintStartupRow(r);
  for (const PeerStart& p : peerStarts) {
    StartupRuns r;
    r.label = p.label + ", to its first screen";
    r.ms = p.ms;
    PrintStartupRow(r);
  }
  std::printf("\n");
  if (nullGame.played) {
    std::printf("The games with sound on the null device: keydash's peak %.2f MiB, its tone player's %.2f MiB.\n\n",
                static_cast<double>(nullGame.peakKiB) / 1024.0, static_cast<double>(nullGame.playerPeakKiB) / 1024.0);
  }

  std::printf("## Memory of a short session, by mapping\n\n");
  std::printf("A game with 20 keys (3 misses), Escape, N and the ranking; the peers through a few keys each. "
              "Resident KiB of each mapping just before the last key.\n\n");
  std::vector<MemoryColumn> silentColumns;
  for (const SessionMemory& m : silentMemory) silentColumns.push_back(Column(m.label, m));
  for (const SessionMemory& m : peerMemory) silentColumns.push_back(Column(m.label, m));
  PrintMappingTable(silentColumns);
  if (!soundMemory.empty()) {
    std::printf("With sound on ALSA's null device:\n\n");
    std::vector<MemoryColumn> soundColumns;
    for (const SessionMemory& m : soundMemory) {
      soundColumns.push_back(Column(m.label, m));
      if (m.childPeakKiB > 0) soundColumns.push_back(PlayerColumn(m.label + ": its child, the tone player", m));
    }
    PrintMappingTable(soundColumns);
  }

  // Targets.
  std::vector<KeySample> all = game.fast;
  all.insert(all.end(), game.paced.begin(), game.paced.end());
  std::vector<double> floorAll = game.floorFastUs;
  floorAll.insert(floorAll.end(), game.floorPacedUs.begin(), game.floorPacedUs.end());
  Figures lat = Summarise(Latencies(all)), flo = Summarise(floorAll);
  std::vector<double> hitBytes;
  for (const KeySample& s : all) {
    if (s.hit && !s.lineEnd) hitBytes.push_back(static_cast<double>(s.bytes));
  }
  Figures hb = Summarise(hitBytes);
  double idle = Share(game.idle.gameCpuNs, game.idle.seconds);
  double typing = Share(game.typing.gameCpuNs, game.typing.seconds);
  Figures silent = Summarise(starts[1].ms);
  const StartupRuns& soundRuns = starts.back();
  Figures sound = Summarise(soundRuns.ms);
  double silentMiB = static_cast<double>(std::max<int64_t>(starts[1].peakKiB, game.maxRssKiB)) / 1024.0;
  double soundMiB = static_cast<double>(soundRuns.peakKiB) / 1024.0;

  std::printf("## Targets\n\n| target | figure | result |\n|---|---|---|\n");
  if (game.played) {
    std::printf("| latency median at most 1.05x the floor's, median of %zu rounds | %.2fx (round one: %.0f us vs "
                "%.0f us) | %s |\n",
                latencyRounds.size(), roundRatio, lat.median, flo.median, Verdict(roundRatio <= 1.05));
    std::printf("| latency p90 within the floor's p90 + 30 us, median of %zu rounds | %+.0f us (round one: %.0f vs "
                "%.0f us) | %s |\n",
                latencyRounds.size(), roundP90Over, lat.p90, flo.p90, Verdict(roundP90Over <= 30));
    std::printf("| under 100 bytes per hit (median) | %.0f bytes | %s |\n", hb.median, Verdict(hb.median < 100));
    std::printf("| CPU under 0.2%% of a core, no keys | %.3f %% | %s |\n", idle, Verdict(idle < 0.2));
    double tickFloor = Share(game.idleTickFloor.gameCpuNs, game.idleTickFloor.seconds);
    std::printf("| CPU, no keys, at most 1.1x the tick loop beside it | %.3f %% vs %.3f %%: %.2fx | %s |\n", idle,
                tickFloor, idle / tickFloor, Verdict(idle <= 1.1 * tickFloor));
    std::printf("| CPU under 0.5%% of a core, 8 keys a second | %.3f %% | %s |\n", typing, Verdict(typing < 0.5));
  } else {
    double title = Share(cpu[1].second.gameCpuNs, cpu[1].second.seconds);
    std::printf("| key latency, bytes per key, CPU in a game | not measured: %s | - |\n",
                o.skipGame ? "--skip-game" : game.failure.c_str());
    std::printf("| CPU under 0.2%% of a core, no keys (title screen only) | %.3f %% | %s |\n", title,
                Verdict(title < 0.2));
  }
  if (!idleRatios.empty()) {
    Figures ir = Summarise(idleRatios);
    double lowest = *std::min_element(idleRatios.begin(), idleRatios.end());
    std::printf("| idle game within 1.1x the tick loop, median of %zu rounds | %.2fx (%.2fx to %.2fx) | %s |\n",
                ir.count, ir.median, lowest, ir.max, Verdict(ir.median <= 1.1));
  }
  // Sound on against -s, in the window where misses beep.
  double quiet = Share(game.typingWithMisses.gameCpuNs, game.typingWithMisses.seconds);
  const std::pair<const char*, const GameResults*> sounded[] = {{"JACK dummy", &soundGame}, {"null", &nullGame}};
  for (const auto& [device, g] : sounded) {
    if (!game.played || !g->played) continue;
    double loud = Share(g->typingWithMisses.gameCpuNs, g->typingWithMisses.seconds);
    std::printf("| sound on (%s) at most `-s` + 0.3 points, typing with misses | %.3f %% vs %.3f %%: %+.3f | %s |\n",
                device, loud, quiet, loud - quiet, Verdict(loud - quiet <= 0.3));
  }
  std::printf("| start-up under 10 ms without sound (median) | %.2f ms | %s |\n", silent.median,
              Verdict(silent.count > 0 && silent.median < 10));
  std::printf("| start-up under 60 ms with sound (median, %s) | %.2f ms | %s |\n",
              o.soundEnv.empty() ? "no audio device" : "dummy device", sound.median,
              Verdict(sound.count > 0 && sound.median < 60));
  std::printf("| peak memory under 4 MiB without sound | %.2f MiB | %s |\n", silentMiB, Verdict(silentMiB < 4));
  double shortMiB = static_cast<double>(silentMemory[0].peakKiB) / 1024.0;
  std::printf("| a short game of `keydash -s` at most 2.5 MiB peak | %.2f MiB | %s |\n", shortMiB,
              Verdict(silentMemory[0].ran && shortMiB <= 2.5));
  for (const SessionMemory& peer : peerMemory) {
    if (peer.label.rfind("`cat`", 0) == 0) continue;  // the floor, no peer
    double peerMiB = static_cast<double>(peer.peakKiB) / 1024.0;
    std::printf("| the same below %s's | %.2f vs %.2f MiB | %s |\n", peer.label.c_str(), shortMiB, peerMiB,
                Verdict(shortMiB < peerMiB));
  }
  std::printf("| start-up at most 1.0 ms without sound (median) | %.2f ms | %s |\n", silent.median,
              Verdict(silent.count > 0 && silent.median <= 1.0));
  if (!soundMemory.empty() && soundMemory[0].ran) {
    const SessionMemory& s = soundMemory[0];
    double bothMiB = static_cast<double>(s.peakKiB + std::max<int64_t>(0, s.childPeakKiB)) / 1024.0;
    std::printf("| sound on the null device: the game and its tone player at most 5 MiB (peaks) | %.2f + %.2f MiB | %s |\n",
                static_cast<double>(s.peakKiB) / 1024.0, static_cast<double>(s.childPeakKiB) / 1024.0,
                Verdict(bothMiB <= 5.0));
  }
  std::printf("| peak memory under 12 MiB with sound (%s) | %.2f MiB | %s |\n",
              o.soundEnv.empty() ? "no audio device" : "dummy device", soundMiB, Verdict(soundMiB < 12));
  if (soundRuns.resident.shmem > 0) {
    // JACK's client library maps (and locks) the server's shared segment:
    // it counts in the resident size but belongs to the audio server.
    double ownMiB = static_cast<double>(soundRuns.resident.anon + soundRuns.resident.file) / 1024.0;
    std::printf("| the same, less the audio server's shared memory (%.2f MiB) | %.2f MiB | %s |\n",
                static_cast<double>(soundRuns.resident.shmem) / 1024.0, ownMiB, Verdict(ownMiB < 12));
  }
  std::error_code ignored;
  std::filesystem::remove_all(work, ignored);
  std::filesystem::remove_all(home, ignored);
  return 0;
}
