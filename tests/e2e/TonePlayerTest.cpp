// The game's sound in a process of its own, the tone player keydash-tone:
// started only when sound is on (with -s there is no second process, and
// the game never maps ALSA either way), found beside the game or where the
// package installs it, ended with the game however the game ends, and
// never a reason for the game to stop when it dies or hangs itself.

#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "records/MemberRecord.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/GameInTmux.h"
#include "tests/support/TmuxSession.h"

namespace {

const std::string BuiltPlayer = KEYDASH_PROBE_DIR "/keydash-tone";

// A link's target, or "" (a process that has ended has none).
std::string LinkTarget(const std::string& path) {
  char target[PATH_MAX];
  ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
  return length > 0 ? std::string(target, size_t(length)) : "";
}

// A file of /proc as text, "" when it cannot be read.
std::string ProcText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The live processes running `program` in the working folder `folder`:
// the players of this test's games, whoever their parent is by now.
std::vector<pid_t> Running(const std::string& program, const std::string& folder) {
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return found;
  while (dirent* entry = readdir(proc)) {
    pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::string base = "/proc/" + std::string(entry->d_name);
    if (LinkTarget(base + "/exe") == program && LinkTarget(base + "/cwd") == folder) found.push_back(pid);
  }
  closedir(proc);
  return found;
}

// The folder with its links resolved, as /proc shows working folders.
std::string RealFolder(const std::string& folder) {
  char* real = realpath(folder.c_str(), nullptr);
  std::string resolved = real != nullptr ? real : folder;
  std::free(real);
  return resolved;
}

class TonePlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    folder = RealFolder(dir.path);
    std::ofstream(dir.path + "/asound.conf") << "pcm.!default { type null }\n";
  }
  // The game (or `binary`) with sound on ALSA's null device.
  std::string Game(const std::string& arguments, const std::string& binary = KEYDASH_BINARY) const {
    return "env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 ALSA_CONFIG_PATH=" +
           ShellQuote(dir.path + "/asound.conf") + " " + ShellQuote(binary) + " " + arguments;
  }
  // The command line in the pane, its standard error into error.txt.
  bool Start(TmuxSession& tmux, const std::string& line) {
    return tmux.Start(80, 25, "cd " + ShellQuote(dir.path) + " && " + line + " 2>" + ShellQuote(dir.path + "/error.txt"));
  }
  // The game's process, once the title screen is up.
  pid_t GameAtTitle(TmuxSession& tmux) {
    if (!tmux.WaitForText("Your Name?")) return 0;
    return ChildOf(tmux.PanePid());
  }
  // The one player of the game, once it runs.
  pid_t Player(const std::string& program = BuiltPlayer) {
    std::vector<pid_t> players;
    WaitUntil([&] { return (players = Running(program, folder)).size() == 1; });
    return players.size() == 1 ? players[0] : 0;
  }
  bool PlayersGone(const std::string& program = BuiltPlayer) {
    return WaitUntil([&] { return Running(program, folder).empty(); }, 3.0);
  }
  TempDir dir;
  std::string folder;
};

// Whether the process maps a file whose name holds `name`.
bool Maps(pid_t pid, const std::string& name) {
  return ProcText("/proc/" + std::to_string(pid) + "/maps").find(name) != std::string::npos;
}

TEST_F(TonePlayer, SilenceStartsNoSecondProcessAndNeitherWayMapsAlsaInTheGame) {
  {
    TmuxSession tmux(dir.path);
    ASSERT_TRUE(Start(tmux, Game("-s")));
    pid_t game = GameAtTitle(tmux);
    ASSERT_GT(game, 0) << tmux.CaptureText();
    usleep(200000);  // time enough for a player to have started
    EXPECT_EQ(ChildOf(game), 0) << "a second process with -s";
    EXPECT_TRUE(Running(BuiltPlayer, folder).empty());
    EXPECT_FALSE(Maps(game, "libasound"));
    EXPECT_TRUE(Maps(game, "keydash")) << "the maps were read";
    tmux.SendKeys("C-c");
  }
  TmuxSession tmux(dir.path);
  ASSERT_TRUE(Start(tmux, Game("")));
  pid_t game = GameAtTitle(tmux);
  ASSERT_GT(game, 0) << tmux.CaptureText();
  pid_t player = Player();
  ASSERT_GT(player, 0) << "sound on starts the player beside the game";
  EXPECT_EQ(ChildOf(game), player);
  EXPECT_FALSE(Maps(game, "libasound")) << "ALSA is the player's";
  WaitUntil([&] { return Maps(player, "libasound"); });
  EXPECT_TRUE(Maps(player, "libasound"));
  // Nothing of the game's is open in the player but its socket and
  // /dev/null (and what ALSA opens).
  EXPECT_EQ(LinkTarget("/proc/" + std::to_string(player) + "/fd/1"), "/dev/null");
  EXPECT_EQ(LinkTarget("/proc/" + std::to_string(player) + "/fd/2"), "/dev/null");
  EXPECT_EQ(LinkTarget("/proc/" + std::to_string(player) + "/fd/3").rfind("socket:", 0), 0u);
  tmux.SendKeys("C-c");
  EXPECT_TRUE(PlayersGone());
}

// How a game may end, with the title screen up.
struct Ending {
  const char* name;
  std::function<void(TmuxSession&, pid_t game)> end;
};
void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class TonePlayerEnds : public TonePlayer, public ::testing::WithParamInterface<Ending> {};

TEST_P(TonePlayerEnds, WithTheGameHoweverTheGameEnds) {
  TmuxSession tmux(dir.path);
  ASSERT_TRUE(Start(tmux, Game("")));
  pid_t game = GameAtTitle(tmux);
  ASSERT_GT(game, 0) << tmux.CaptureText();
  ASSERT_GT(Player(), 0);
  GetParam().end(tmux, game);
  EXPECT_TRUE(PlayersGone()) << "a player left behind";
}

void Signal(pid_t game, int signal) { ASSERT_EQ(kill(game, signal), 0); }

INSTANTIATE_TEST_SUITE_P(
    Endings, TonePlayerEnds,
    ::testing::Values(
        Ending{"Quit",
               [](TmuxSession& tmux, pid_t) {
                 tmux.SendKeys("alice Enter");
                 ASSERT_TRUE(tmux.WaitForText("OK? (Yes/No/Quit)")) << tmux.CaptureText();
                 tmux.SendKeys("q");
                 EXPECT_EQ(tmux.WaitForExitStatus(), 0);
               }},
        Ending{"Terminated",
               [](TmuxSession& tmux, pid_t game) {
                 Signal(game, SIGTERM);
                 EXPECT_EQ(tmux.WaitForExitStatus(), 128 + SIGTERM);
               }},
        Ending{"HangUp",
               [](TmuxSession& tmux, pid_t game) {
                 Signal(game, SIGHUP);
                 EXPECT_EQ(tmux.WaitForExitStatus(), 128 + SIGHUP);
               }},
        Ending{"TerminalClosed", [](TmuxSession& tmux, pid_t) { tmux.Tmux("kill-server"); }},
        Ending{"Killed",
               [](TmuxSession& tmux, pid_t game) {
                 Signal(game, SIGKILL);
                 EXPECT_EQ(tmux.WaitForExitStatus(), 128 + SIGKILL);
               }},
        Ending{"FaultSignal",
               [](TmuxSession& tmux, pid_t game) {
                 Signal(game, SIGSEGV);
                 EXPECT_EQ(tmux.WaitForExitStatus(), 128 + SIGSEGV);
               }}),
    [](const auto& info) { return std::string(info.param.name); });

// A run-time error report (a file-size limit ends the member dump's write)
// ends the player too.
TEST_F(TonePlayer, EndsWithARunTimeError) {
  std::vector<MemberRecord> members(40);  // a dump of about 2,000 bytes
  for (size_t i = 0; i < members.size(); ++i) {
    members[i].name.Assign(("P" + std::to_string(10000 + i) + "  ").c_str());
    members[i].registered.Assign("2026-12- 1");
  }
  WriteWholeFile(dir.path + "/keydash.mem", PackRecords(members));
  TmuxSession tmux(dir.path);
    // 512 bytes for every file the game writes, not for the shell after it.
  ASSERT_TRUE(Start(tmux, "(ulimit -f 1; exec " + Game("dumprec") + ")"));
  EXPECT_EQ(tmux.WaitForExitStatus(), 101) << tmux.CaptureText();
  EXPECT_EQ(ProcText(dir.path + "/error.txt").rfind("Runtime error 101 at ", 0), 0u) << ProcText(dir.path + "/error.txt");
  EXPECT_TRUE(PlayersGone());
}

// How a player may stop playing, at the title screen.
struct PlayerFault {
  const char* name;
  int signal;
};
void PrintTo(const PlayerFault& fault, std::ostream* out) { *out << fault.name; }

class TonePlayerFault : public TonePlayer, public ::testing::WithParamInterface<PlayerFault> {};

// A player killed or stopped: the game plays a whole game with misses
// (every miss a beep sent to the player) and its ranking, and ends as
// always.
TEST_P(TonePlayerFault, NeverStopsTheGame) {
  TmuxSession tmux(dir.path);
  ASSERT_TRUE(Start(tmux, Game("")));
  ASSERT_GT(GameAtTitle(tmux), 0) << tmux.CaptureText();
  pid_t player = Player();
  ASSERT_GT(player, 0);
  ASSERT_EQ(kill(player, GetParam().signal), 0);
  tmux.SendKeys("carol Enter");
  ASSERT_TRUE(tmux.WaitForText("OK? (Yes/No/Quit)")) << tmux.CaptureText();
  tmux.SendKeys("y");
  ASSERT_TRUE(WaitUntil([&] { return tmux.CaptureText().find("\n_") != std::string::npos; }, 15))
      << tmux.CaptureText();
  for (int miss = 0; miss < 5; ++miss) tmux.SendKeys("-l '#'");
  ASSERT_TRUE(tmux.WaitForText("MISS:   5")) << tmux.CaptureText();
  ASSERT_NO_FATAL_FAILURE(EndGameByEscape(tmux));
  EXPECT_EQ(ProcText(dir.path + "/error.txt"), "");
  EXPECT_TRUE(PlayersGone());
}

INSTANTIATE_TEST_SUITE_P(Faults, TonePlayerFault,
                         ::testing::Values(PlayerFault{"Killed", SIGKILL}, PlayerFault{"Stopped", SIGSTOP}),
                         [](const auto& info) { return std::string(info.param.name); });

// Installed as the package installs it, the game finds its player in
// libexec/keydash beside its games folder; without the player it plays
// silently and says where it looked.
TEST_F(TonePlayer, InstalledGameFindsItsPlayerWhereThePackagePutsIt) {
  std::string prefix = folder + "/usr";
  ASSERT_EQ(std::system((ShellQuote(KEYDASH_CMAKE_COMMAND) + " --install " + ShellQuote(KEYDASH_PROBE_DIR) +
                         " --prefix " + ShellQuote(prefix) + " >/dev/null")
                            .c_str()),
            0);
  std::string installedPlayer = prefix + "/libexec/keydash/keydash-tone";
  {
    TmuxSession tmux(dir.path);
    ASSERT_TRUE(Start(tmux, Game("", prefix + "/games/keydash")));
    ASSERT_GT(GameAtTitle(tmux), 0) << tmux.CaptureText();
    EXPECT_GT(Player(installedPlayer), 0);
    tmux.SendKeys("C-c");
    EXPECT_TRUE(PlayersGone(installedPlayer));
  }
  ASSERT_EQ(unlink(installedPlayer.c_str()), 0);
  TmuxSession tmux(dir.path);
  ASSERT_TRUE(Start(tmux, Game("", prefix + "/games/keydash")));
  ASSERT_GT(GameAtTitle(tmux), 0) << tmux.CaptureText();
  tmux.SendKeys("C-c");
  tmux.WaitForExitStatus();
  EXPECT_EQ(ProcText(dir.path + "/error.txt"),
            "keydash: no sound: " + installedPlayer + ": No such file or directory\n");
}

}  // namespace
