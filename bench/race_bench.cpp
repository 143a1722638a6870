// race_bench: races of the real keydash binary, every racer in a
// pseudo-terminal of his own (80x25, TERM=xterm-256color) in one folder,
// each typing what his emulated screen asks for.  Prints a Markdown report:
//   - the CPU of the racers of a race of N (10 unless given) beside the CPU
//     of a solo game played at the same moments, at the same pace (8 keys a
//     second), over a window of the minute: the cost of the race;
//   - the delay from one racer's hit (its key written to his terminal) to
//     his score showing it on another racer's board (the second racer's
//     screen, as the emulator follows it): median, p90, max;
//   - a race of 20 (or --big) to its result: every racer's result screen
//     lists all of them, finished.
//
//   race_bench --keydash PATH [--racers N] [--window SECONDS] [--big N]

#include <poll.h>
#include <sys/utsname.h>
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
#include <memory>
#include <string>
#include <vector>

#include "PtyChild.h"

namespace {

constexpr int64_t Ms = 1000000;
constexpr int64_t Second = 1000 * Ms;
constexpr int64_t KeyGapNs = 125 * Ms;  // 8 keys a second

struct Options {
  std::string keydash;
  int racers = 10;
  double window = 20;
  int big = 20;
};

[[noreturn]] void Usage() {
  std::fprintf(stderr, "usage: race_bench --keydash PATH [--racers N] [--window SECONDS] [--big N]\n");
  std::exit(2);
}

Options ReadOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) Usage();
    if (a == "--keydash") o.keydash = argv[++i];
    else if (a == "--racers") o.racers = std::max(2, std::atoi(argv[++i]));
    else if (a == "--window") o.window = std::atof(argv[++i]);
    else if (a == "--big") o.big = std::max(2, std::atoi(argv[++i]));
    else Usage();
  }
  if (o.keydash.empty() || o.window <= 0 || o.window > 40) Usage();
  char* absolute = realpath(o.keydash.c_str(), nullptr);
  if (absolute == nullptr) {
    perror(o.keydash.c_str());
    std::exit(2);
  }
  o.keydash = absolute;
  std::free(absolute);
  return o;
}

// A time zone whose local time is now about noon (no game starts near midnight).
std::string NoonTimeZone() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  return "TZ=BEN" + std::to_string(utc.tm_hour - 12);
}

std::vector<std::string> Environment(const std::string& home) {
  const char* path = std::getenv("PATH");
  return {"TERM=xterm-256color", "LANG=C.UTF-8", NoonTimeZone(), "HOME=" + home,
          std::string("PATH=") + (path ? path : "/usr/bin:/bin")};
}

std::string MakeTempDir(const char* pattern) {
  std::string dir = std::string("/tmp/") + pattern;
  if (mkdtemp(dir.data()) == nullptr) {
    perror("mkdtemp");
    std::exit(2);
  }
  return dir;
}

// One program in its terminal, and when it types next.
struct Player {
  std::string name;  // as the game shows it
  PtyChild pty;
  int64_t nextKey = 0;
  int keys = 0;      // hits typed in the minute
  bool typing = true;
};

// The text of a row (0-based) of a player's emulated screen.
std::string Row(const Player& p, int row) { return TermRowText(p.pty.screen, row); }

bool ScreenHas(const Player& p, const std::string& text) {
  for (int r = 0; r < ScreenRows; ++r)
    if (Row(p, r).find(text) != std::string::npos) return true;
  return false;
}

// Reads what every player's terminal has for at most `ns`.
void Pump(std::vector<std::unique_ptr<Player>>& players, int64_t ns) {
  std::vector<pollfd> fds;
  for (auto& p : players) fds.push_back(pollfd{p->pty.closed ? -1 : p->pty.master, POLLIN, 0});
  timespec timeout{time_t(ns / Second), long(ns % Second)};
  if (ppoll(fds.data(), fds.size(), &timeout, nullptr) <= 0) return;
  for (size_t i = 0; i < players.size(); ++i)
    if (fds[i].revents != 0) ReadWithin(players[i]->pty, 0);
}

// Pumps until `done` holds for every player, or `ns` have passed.
template <typename Done>
bool PumpUntil(std::vector<std::unique_ptr<Player>>& players, Done done, int64_t ns) {
  int64_t end = NowNs() + ns;
  for (;;) {
    bool all = true;
    for (auto& p : players) all = all && done(*p);
    if (all) return true;
    if (NowNs() > end) return false;
    Pump(players, 10 * Ms);
  }
}

// The "_" under the next character of the line, and the character: a game
// in play.
bool InPlay(const Player& p, char& expected) {
  int last = -1;
  for (int c = 0; c < ScreenCols; ++c)
    if (TermCell(p.pty.screen, 11, c) == U'_') last = c;
  if (last < 0 || TermCell(p.pty.screen, 10, 0) == U' ') return false;
  char32_t glyph = TermCell(p.pty.screen, 10, last);
  if (glyph < 0x20 || glyph >= 0x7f) return false;
  expected = char(glyph);
  return true;
}

// The score a player's board shows for `name` (the first six characters of
// his name, then the mark and three columns), or -1.
int BoardScore(const Player& p, const std::string& name) {
  std::string key = name;
  key.resize(6, ' ');
  for (int row = 13; row <= 23; ++row) {
    std::string text = Row(p, row);
    // The board's 10 columns start at the 71st glyph; the graph before it
    // holds typed keys only, so the 70 glyphs before are 70 bytes.
    if (text.size() < 80) continue;
    std::string board = text.substr(70);
    if (board.compare(0, key.size(), key) != 0) continue;
    std::string score = board.substr(board.size() - 3);
    if (score == "out") return -1;
    return std::atoi(score.c_str());
  }
  return -1;
}

// Players of `keydash -s -r NAME` in `folder`, started one after the
// other, each once his lobby shows.
std::vector<std::unique_ptr<Player>> StartRacers(const Options& o, int count, const std::string& folder,
                                                 const std::vector<std::string>& env) {
  std::vector<std::unique_ptr<Player>> racers;
  for (int i = 1; i <= count; ++i) {
    auto p = std::make_unique<Player>();
    p->name = "R" + std::to_string(i);
    SpawnInPty(p->pty, {o.keydash, "-s", "-r", "r" + std::to_string(i)}, env, folder);
    ReadUntilScreen(p->pty, [](const TermScreen& s) { return TermHasText(s, 18, 2, "Escape leaves the lobby."); },
                    10 * Second);
    racers.push_back(std::move(p));
  }
  return racers;
}

// Figures of a list (nearest rank).
struct Figures {
  double median = 0, p90 = 0, max = 0;
  size_t count = 0;
};
Figures Summarise(std::vector<double> v) {
  Figures f;
  f.count = v.size();
  if (v.empty()) return f;
  std::sort(v.begin(), v.end());
  auto rank = [&](double q) { return v[std::min(v.size() - 1, size_t(std::ceil(q * double(v.size()))) - 1)]; };
  f.median = rank(0.5);
  f.p90 = rank(0.9);
  f.max = v.back();
  return f;
}

// Every player types the expected character when his next key is due.
void TypeDueKeys(std::vector<std::unique_ptr<Player>>& players, std::vector<int64_t>* firstHits) {
  int64_t now = NowNs();
  for (size_t i = 0; i < players.size(); ++i) {
    Player& p = *players[i];
    char expected;
    if (!p.typing || now < p.nextKey || !InPlay(p, expected)) continue;
    SendByte(p.pty, expected);
    ++p.keys;
    if (i == 0 && firstHits != nullptr) firstHits->push_back(NowNs());
    p.nextKey = (p.nextKey == 0 ? now : p.nextKey) + KeyGapNs;
  }
}

struct CostResult {
  bool ran = false;
  std::string failure;
  double window = 0;
  double soloCpu = 0;               // share of a core
  std::vector<double> racerCpu;     // each racer's
  std::vector<double> delaysMs;     // R1's hits on R2's board
};

// A race of `o.racers` and a solo game side by side: all type at 8 keys a
// second; the CPU over the window, and the delay of R1's hits on R2's board.
CostResult RunCost(const Options& o, const std::vector<std::string>& env) {
  CostResult r;
  std::string folder = MakeTempDir("keydash-race-bench-XXXXXX");
  std::string soloFolder = MakeTempDir("keydash-race-solo-XXXXXX");
  std::vector<std::unique_ptr<Player>> players = StartRacers(o, o.racers, folder, env);
  Player& first = *players[0];
  if (!PumpUntil(players, [&](const Player& p) {
        return &p != &first || ScreenHas(p, "Racers: " + std::to_string(o.racers) + " ");
      }, 10 * Second)) {
    r.failure = "the lobby never showed every racer";
    return r;
  }
  SendByte(first.pty, '\r');
  auto solo = std::make_unique<Player>();
  solo->name = "SOLO";
  SpawnInPty(solo->pty, {o.keydash, "-s", "solo"}, env, soloFolder);
  players.push_back(std::move(solo));
  char ignored;
  if (!PumpUntil(players, [&](const Player& p) { return InPlay(p, ignored); }, 20 * Second)) {
    r.failure = "not every game started";
    return r;
  }
  std::vector<int64_t> hits;  // R1's hits, by the time its key was written
  std::vector<int64_t> shown; // when R2's board first showed each of them
  Player& second = *players[1];
  auto follow = [&] {
    int score = BoardScore(second, "R1");
    while (score > 0 && int(shown.size()) < score && shown.size() < hits.size()) shown.push_back(second.pty.lastOutputNs);
  };
  int64_t warm = NowNs() + 4 * Second;
  while (NowNs() < warm) {
    TypeDueKeys(players, &hits);
    Pump(players, 5 * Ms);
    follow();
  }
  std::vector<int64_t> before;
  for (auto& p : players) before.push_back(ProcessCpuNs(p->pty.pid));
  int64_t from = NowNs(), until = from + int64_t(o.window * 1e9);
  while (NowNs() < until) {
    TypeDueKeys(players, &hits);
    Pump(players, 5 * Ms);
    follow();
  }
  r.window = double(NowNs() - from) / 1e9;
  for (size_t i = 0; i < players.size(); ++i) {
    double share = double(ProcessCpuNs(players[i]->pty.pid) - before[i]) / (r.window * 1e9) * 100;
    if (i + 1 == players.size()) r.soloCpu = share;
    else r.racerCpu.push_back(share);
  }
  for (auto& p : players) p->typing = false;
  PumpUntil(players, [&](const Player&) { follow(); return shown.size() >= hits.size(); }, 2 * Second);
  for (size_t k = 0; k < shown.size(); ++k) r.delaysMs.push_back(double(shown[k] - hits[k]) / 1e6);
  for (auto& p : players) SendByte(p->pty, 0x1b);
  PumpUntil(players, [](const Player& p) { return ScreenHas(p, "Try again? (Y/N)"); }, 15 * Second);
  for (auto& p : players) SendByte(p->pty, 'n');
  PumpUntil(players, [](const Player& p) { return ScreenHas(p, "RANKING"); }, 10 * Second);
  for (auto& p : players) {
    SendByte(p->pty, 'x');
    if (!WaitForExit(p->pty, 5 * Second)) StopChild(p->pty);
  }
  std::error_code ignoredError;
  std::filesystem::remove_all(folder, ignoredError);
  std::filesystem::remove_all(soloFolder, ignoredError);
  r.ran = true;
  return r;
}

struct BigResult {
  bool ran = false;
  std::string failure;
  int racers = 0;
  int resultsWhole = 0;      // result screens that list every racer, finished
  double lobbyToResult = 0;  // seconds from the Enter to the last result screen
};

// A race of `count` to its result: each racer types ten keys and ends with
// Escape; every result screen must list them all.
BigResult RunBig(const Options& o, const std::vector<std::string>& env) {
  BigResult r;
  r.racers = o.big;
  std::string folder = MakeTempDir("keydash-race-big-XXXXXX");
  std::vector<std::unique_ptr<Player>> players = StartRacers(o, o.big, folder, env);
  Player& first = *players[0];
  if (!PumpUntil(players, [&](const Player& p) {
        return &p != &first || ScreenHas(p, "Racers: " + std::to_string(o.big) + " ");
      }, 15 * Second)) {
    r.failure = "the lobby never showed every racer";
    return r;
  }
  int64_t enter = NowNs();
  SendByte(first.pty, '\r');
  char ignored;
  if (!PumpUntil(players, [&](const Player& p) { return InPlay(p, ignored); }, 20 * Second)) {
    r.failure = "not every game started";
    return r;
  }
  PumpUntil(players, [&](const Player& p) {
    TypeDueKeys(players, nullptr);
    return p.keys >= 10;
  }, 10 * Second);
  for (auto& p : players) SendByte(p->pty, 0x1b);
  if (!PumpUntil(players, [](const Player& p) { return ScreenHas(p, "Try again? (Y/N)"); }, 20 * Second)) {
    r.failure = "not every racer saw the result";
  }
  r.lobbyToResult = double(NowNs() - enter) / 1e9;
  for (auto& p : players) {
    int listed = 0;
    // A row holds one racer in each half; the rows are UTF-8 (the own
    // row's arrow takes three bytes), so the racers are counted, not cut
    // at a byte.
    for (int row = 3; row < 23; ++row) {
      std::string text = Row(*p, row);
      for (size_t at = text.find(" escape"); at != std::string::npos; at = text.find(" escape", at + 1)) ++listed;
    }
    if (listed == o.big) ++r.resultsWhole;
    SendByte(p->pty, 'n');
  }
  PumpUntil(players, [](const Player& p) { return ScreenHas(p, "RANKING"); }, 10 * Second);
  for (auto& p : players) {
    SendByte(p->pty, 'x');
    if (!WaitForExit(p->pty, 5 * Second)) StopChild(p->pty);
  }
  std::error_code ignoredError;
  std::filesystem::remove_all(folder, ignoredError);
  r.ran = true;
  return r;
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
  std::printf("## Machine\n\n- %s; nproc %ld; kernel %s %s\n- load average at the start: %s %s %s\n\n", when,
              sysconf(_SC_NPROCESSORS_ONLN), u.sysname, u.release, l1.c_str(), l5.c_str(), l15.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  Options o = ReadOptions(argc, argv);
  std::string home = MakeTempDir("keydash-race-home-XXXXXX");
  std::vector<std::string> env = Environment(home);
  std::printf("# race_bench: races of keydash in pseudo-terminals (80x25, TERM=xterm-256color)\n\n");
  PrintMachine();

  std::fprintf(stderr, "race_bench: a race of %d beside a solo game...\n", o.racers);
  CostResult cost = RunCost(o, env);
  std::fprintf(stderr, "race_bench: a race of %d to its result...\n", o.big);
  BigResult big = RunBig(o, env);

  std::printf("## CPU of a racer beside a solo game (share of one core, %.1f s of the minute, 8 keys a second)\n\n",
              cost.window);
  if (!cost.ran) {
    std::printf("not measured: %s\n\n", cost.failure.c_str());
  } else {
    Figures racers = Summarise(cost.racerCpu);
    std::printf("| game | CPU |\n|---|---|\n| solo game | %.3f %% |\n| racer, median of %zu | %.3f %% |\n"
                "| racer, highest | %.3f %% |\n\n",
                cost.soloCpu, racers.count, racers.median, racers.max);
    Figures delays = Summarise(cost.delaysMs);
    std::printf("## Delay from R1's hit to its showing on R2's board (ms)\n\n| hits | median | p90 | max |\n"
                "|---|---|---|---|\n| %zu | %.0f | %.0f | %.0f |\n\n",
                delays.count, delays.median, delays.p90, delays.max);
    std::printf("## Targets\n\n| target | figure | result |\n|---|---|---|\n");
    double ratio = racers.median / cost.soloCpu;
    std::printf("| a racer's CPU in a race of %d at most 1.5x a solo game's | %.3f %% vs %.3f %%: %.2fx (highest "
                "%.2fx) | %s |\n",
                o.racers, racers.median, cost.soloCpu, ratio, racers.max / cost.soloCpu,
                ratio <= 1.5 ? "pass" : "FAIL");
    std::printf("| a hit on another racer's board at most a second late | p90 %.0f ms, max %.0f ms | %s |\n",
                delays.p90, delays.max, delays.count > 0 && delays.max <= 1000 ? "pass" : "FAIL");
  }
  if (!big.ran) {
    std::printf("| %d racers at once, to the result | not run: %s | FAIL |\n", o.big, big.failure.c_str());
  } else {
    std::printf("| %d racers at once, to the result | %d of %d result screens list every racer; %.1f s from the "
                "Enter%s | %s |\n",
                big.racers, big.resultsWhole, big.racers, big.lobbyToResult,
                big.failure.empty() ? "" : (" (" + big.failure + ")").c_str(),
                big.resultsWhole == big.racers && big.failure.empty() ? "pass" : "FAIL");
  }
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return 0;
}
