// The tone generator on the sound card, played by a process of its own:
// the tone player keydash-tone (toneplayer/), started by ToneStart with one
// end of a socket as its standard input and /dev/null as its standard
// output and error.  Every change the speaker makes is one message of a
// few bytes down the socket, sent without waiting (as quick as the port
// write it stands for; a full or closed socket loses the change, so a
// player that hangs or dies never holds up the game).  The game itself
// maps no audio library and never has its standard error silenced.
//
// The player is found from the game's own file as the kernel knows it
// (/proc/self/exe): beside the game (the build tree), else where the
// package installs it beside /usr/games (KEYDASH_TONE_PLAYER, relative to
// the game's folder).  Nothing in the environment can point elsewhere.
//
// The player ends when the game's end of the socket closes: at ToneStop,
// or when the game ends in any other way (the kernel closes it then).  A
// player that cannot sound says why over the socket, and ToneStop makes
// that the "no sound" notice, told once the terminal is handed back.

#include "platform/Tone.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/Process.h"
#include "platform/sound/ToneChannel.h"

constexpr const char* PlayerName = "keydash-tone";
constexpr int StopPatienceTries = 50;       // ToneStop waits for the player at most this many times
constexpr int StopPatienceTryMillis = 10;   // this long each: half a second in all
constexpr size_t ReportLimit = 200;         // the longest reason the player's line may give

static int Channel = -1;   // the game's end of the socket, while a player runs
static pid_t Player = -1;  // the player's process
static uint16_t Divisor = 0;  // the speaker as the game last set it
static bool Gate = false;

// The folder of the game's own file, with its slash.
static std::string GameFolder() {
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  std::string folder(path, size_t(length));
  return folder.substr(0, folder.rfind('/') + 1);
}

// A path relative to a folder (with its slash), each "../" taking off one
// of the folder's own.
static std::string Joined(std::string folder, const char* relative) {
  while (std::strncmp(relative, "../", 3) == 0 && folder.size() > 1) {
    folder.pop_back();
    folder.erase(folder.rfind('/') + 1);
    relative += 3;
  }
  return folder + relative;
}

// The player beside the game, else where the package puts it; the
// installed place when neither is there, for the notice.
static std::string PlayerPath() {
  std::string folder = GameFolder();
  std::string beside = folder + PlayerName;
  if (!folder.empty() && access(beside.c_str(), X_OK) == 0) return beside;
  return Joined(folder, KEYDASH_TONE_PLAYER);
}

// Tell the player the speaker's state.
static void Send() {
  if (Channel < 0) return;
  uint8_t message[ToneMessageBytes];
  EncodeToneMessage(Divisor, Gate, message);
  send(Channel, message, sizeof message, MSG_DONTWAIT | MSG_NOSIGNAL);
}

// Start `path` on the other end of `ends`, with its signals at their
// defaults and nothing of the game's open but the socket; 0 or an errno.
// The player runs with the game's real user and group, whatever the game's
// file grants.
static int SpawnPlayer(const std::string& path, int playerEnd) {
  posix_spawn_file_actions_t files;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, playerEnd, 0);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  posix_spawn_file_actions_addclosefrom_np(&files, 3);
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_RESETIDS);
  char* arguments[] = {const_cast<char*>(PlayerName), nullptr};
  int error = posix_spawn(&Player, path.c_str(), &files, &attributes, arguments, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  return error;
}

static void NoteNoSound(const std::string& reason) {
  ProcessSetExitNotice("keydash: no sound: " + reason + "\n", ExitNoticeKind::Sound);
}

void ToneStart() {
  if (Player > 0) return;
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return NoteNoSound(std::strerror(errno));
  std::string path = PlayerPath();
  int error = SpawnPlayer(path, ends[1]);
  close(ends[1]);
  if (error != 0) {
    close(ends[0]);
    Player = -1;
    return NoteNoSound(path + ": " + std::strerror(error));
  }
  Channel = ends[0];
  if (Gate) Send();
}

// What the player said until its end of the socket closed, at most half a
// second.  False when it did not close by then.
static bool ReadReport(std::string& report) {
  for (int tries = 0; tries < StopPatienceTries; ++tries) {
    pollfd channel{Channel, POLLIN, 0};
    if (poll(&channel, 1, StopPatienceTryMillis) <= 0) continue;
    char bytes[256];
    ssize_t got = read(Channel, bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return true;
    if (report.size() < ReportLimit) report.append(bytes, std::min(size_t(got), ReportLimit - report.size()));
  }
  return false;
}

// The reason as one line of plain text.
static std::string ReportLine(const std::string& report) {
  std::string line = report.substr(0, report.find('\n'));
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return line;
}

// The player is told the game is done (the socket's end), given half a
// second to close the device, and killed if it is stuck.
void ToneStop() {
  if (Player <= 0) return;
  shutdown(Channel, SHUT_WR);
  std::string report;
  bool ended = ReadReport(report);
  close(Channel);
  Channel = -1;
  if (!ended) kill(Player, SIGKILL);
  int status = 0;
  while (waitpid(Player, &status, 0) < 0 && errno == EINTR) {
  }
  Player = -1;
  if (!report.empty()) NoteNoSound(ReportLine(report));
}

// Timer channel 2's divisor: heard at once while the gate is on; else it
// goes with the next switch-on.
void ToneSetDivisor(uint16_t divisor) {
  if (divisor == Divisor) return;
  Divisor = divisor;
  if (Gate) Send();
}

// The speaker gate; the player counts every switch-on, so one switched off
// again before it rendered is still heard as a click.
void ToneSetGate(bool on) {
  if (on == Gate) return;
  Gate = on;
  Send();
}
