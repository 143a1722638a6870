// Short sessions for their memory, and the peers' starts.

#include "MemoryRun.h"

#include <unistd.h>

#include <functional>

namespace {

constexpr int64_t Ms = 1000000;
constexpr int64_t Second = 1000 * Ms;

// The program's memory and its child's, now.
void TakeMemory(PtyChild& child, SessionMemory& m) {
  // Must run while the program still waits for a key, since the figures are looked up by pid.
  // Without a child process the child fields keep their defaults; with several, the first one
  // listed is measured.
  m.peakKiB = ProcessPeakKiB(child.pid);
  m.mappings = ProcessMappings(child.pid);
  std::vector<pid_t> children = ProcessChildren(child.pid);
  if (children.empty()) return;
  m.childPeakKiB = ProcessPeakKiB(children[0]);
  m.childMappings = ProcessMappings(children[0]);
}

// Gives the program 2 s to end by itself after its last key, then stops it.
void Finish(PtyChild& child, char lastKey) {
  SendByte(child, lastKey);
  if (!WaitForExit(child, 2 * Second)) StopChild(child);
}

// The line's character above the marker on row 12, or 0 outside a game.
char32_t ExpectedKey(const TermScreen& s) {
  // Scans from the right, so the rightmost "_" counts as the marker. A blank first column on row
  // 11 means no line is shown.
  for (int c = ScreenCols - 1; c >= 0; --c) {
    if (TermCell(s, 11, c) == U'_') return TermCell(s, 10, 0) == U' ' ? 0 : TermCell(s, 10, c);
  }
  return 0;
}

bool Shows(PtyChild& child, int row, int col, const std::string& text, int64_t timeoutNs) {
  return ReadUntilScreen(child, [&](const TermScreen& s) { return TermHasText(s, row, col, text); }, timeoutNs) >= 0;
}

// Searches row by row, so text that runs over a row's end is not found.
bool HasAnywhere(const TermScreen& s, const std::string& text) {
  for (int r = 0; r < ScreenRows; ++r) {
    if (TermRowText(s, r).find(text) != std::string::npos) return true;
  }
  return false;
}

// access does not search PATH, so argv[0] of a peer has to be a full path.
bool Installed(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// A peer's session: keys sent with pauses, the memory taken, the program
// ended.
struct PeerScript {
  std::string label;
  std::vector<std::string> argv;
  // When empty, TimePeerStarts leaves the peer out, as there is nothing to wait for.
  std::string firstScreen;  // text that shows its first screen is complete
  std::vector<std::string> keys;  // each sent, then 300 ms of reading
};

std::vector<PeerScript> Peers() {
  return {{"`cat` (raw, echoing)", {"/bin/sh", "-c", "stty raw -echo; exec cat"}, "", {"abc", "def", "ghi"}},
          {"typespeed", {"/usr/games/typespeed"}, "Choose:", {"1", "\r", "abc", "def", "ghi"}},
          {"gtypist", {"/usr/bin/gtypist"}, "Help...", {"\r", "\r", "\r", "\r", "\r", "\r", "asdf", "jkl"}}};
}

}  // namespace

// The short game, up to the ranking's wait for its last key; false when
// the game did not get there.
static bool PlayShortGame(PtyChild& game) {
  // Each step waits for the screen that the next key answers, and a timeout at any of these waits
  // returns false with the program still running, for the caller to stop.
  if (!Shows(game, 23, 61, "KEYDASH version1.0", 5 * Second)) return false;
  ReadUntilQuiet(game, 50 * Ms, Second);
  for (char c : std::string("memo\r")) SendByte(game, c);
  if (ReadUntilScreen(game, [](const TermScreen& s) { return HasAnywhere(s, "(Yes/No/Quit)"); }, 5 * Second) < 0)
    return false;
  SendByte(game, 'y');
  if (ReadUntilScreen(game, [](const TermScreen& s) { return ExpectedKey(s) != 0; }, 20 * Second) < 0) return false;
  for (int key = 0; key < 20; ++key) {
    // The answer to the previous key has to be drawn first, or ExpectedKey would read the old
    // marker and the same character would be sent twice.
    ReadUntilQuiet(game, 100 * Ms, Second);
    char32_t expected = ExpectedKey(game.screen);
    // Keys 3, 10 and 17 are deliberate misses. A character outside printable ASCII cannot be sent
    // as one byte, so it becomes a miss too, as does the 0 of a screen without a line. '%' stands
    // in where '#' would be a hit.
    bool miss = key % 7 == 3 || expected < 0x20 || expected >= 0x7f;
    SendByte(game, miss ? (expected == '#' ? '%' : '#') : static_cast<char>(expected));
  }
  ReadUntilQuiet(game, 300 * Ms, 2 * Second);
  SendByte(game, 0x1b);
  if (!Shows(game, 12, 31, "Try again? (Y/N)", 10 * Second)) return false;
  ReadUntilQuiet(game, 50 * Ms, Second);
  SendByte(game, 'n');
  if (ReadUntilScreen(game, [](const TermScreen& s) { return HasAnywhere(s, "RANKING"); }, 5 * Second) < 0)
    return false;
  // Lets the ranking finish drawing, so that the caller measures a program at rest.
  ReadUntilQuiet(game, 300 * Ms, 3 * Second);
  return true;
}

SessionMemory KeydashSessionMemory(const std::string& label, const std::string& keydash,
                                   const std::vector<std::string>& args, const std::vector<std::string>& env,
                                   const std::string& workDir) {
  SessionMemory m;
  m.label = label;
  PtyChild game;
  std::vector<std::string> argv = {keydash};
  argv.insert(argv.end(), args.begin(), args.end());
  SpawnInPty(game, argv, env, workDir);
  m.ran = PlayShortGame(game);
  // The label is kept and ran stays false, while the memory fields hold their defaults.
  if (!m.ran) {
    StopChild(game);
    return m;
  }
  // Has to come before Finish, whose key ends the program and with it the process being measured.
  TakeMemory(game, m);
  Finish(game, ' ');
  return m;
}

std::vector<SessionMemory> PeerSessionMemory(const std::vector<std::string>& env, const std::string& workDir) {
  std::vector<SessionMemory> found;
  for (const PeerScript& peer : Peers()) {
    // A peer that is not installed gets no entry at all, so the result may be shorter than the
    // list of peers.
    if (!Installed(peer.argv[0])) continue;
    SessionMemory m;
    m.label = peer.label;
    PtyChild child;
    SpawnInPty(child, peer.argv, env, workDir);
    ReadUntilQuiet(child, 300 * Ms, 3 * Second);
    for (const std::string& keys : peer.keys) {
      for (char c : keys) SendByte(child, c);
      ReadUntilQuiet(child, 300 * Ms, 2 * Second);
    }
    TakeMemory(child, m);
    // There is no check that the keys had their effect; a readable peak is what counts as having
    // run.
    m.ran = m.peakKiB > 0;
    StopChild(child);
    found.push_back(m);
  }
  return found;
}

std::vector<PeerStart> TimePeerStarts(int runs, const std::vector<std::string>& env, const std::string& workDir) {
  std::vector<PeerStart> starts;
  for (const PeerScript& peer : Peers()) {
    if (peer.firstScreen.empty() || !Installed(peer.argv[0])) continue;
    PeerStart start{peer.label, {}};
    for (int i = 0; i < runs; ++i) {
      PtyChild child;
      // Taken before the spawn, so the time covers creating the terminal and the process as well
      // as drawing the first screen.
      int64_t began = NowNs();
      SpawnInPty(child, peer.argv, env, workDir);
      const std::string& text = peer.firstScreen;
      int64_t done = ReadUntilScreen(child, [&](const TermScreen& s) { return HasAnywhere(s, text); }, 5 * Second);
      // A start that does not show its text within 5 s is recorded as -1, which keeps one entry
      // per run; 12,500,000 ns becomes 12.5. Anyone averaging these must leave the negative ones
      // out.
      start.ms.push_back(done < 0 ? -1 : static_cast<double>(done - began) / 1e6);
      StopChild(child);
    }
    starts.push_back(start);
  }
  return starts;
}
