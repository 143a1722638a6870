#pragma once
// A real terminal for the end-to-end tests: a tmux server on a socket of its
// own, one detached pane of a given size running a command, read back with
// capture-pane.  The server is killed when the session ends.  Also a small
// reader of capture-pane -e output into cells with their colours.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <ios>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/RecordFiles.h"

// Whether tmux can be run at all.
inline bool TmuxAvailable() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

// The text in single quotes for sh, quotes inside it escaped.
inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

// The standard output of a shell command.
inline std::string CommandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  pclose(pipe);
  return output;
}

// Polls `condition` every 20 ms until it holds or `seconds` have passed.
inline bool WaitUntil(const std::function<bool()>& condition, double seconds = 5.0) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

class TmuxSession {
 public:
  // `directory` holds the server's configuration and what the pane's shell
  // records after the command: its exit status and `stty -a` of the pane.
  explicit TmuxSession(const std::string& directory) : directory_(directory) {
    static std::atomic<int> counter{0};
    socket_ = "keydash-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    config_ = directory + "/tmux.conf";
    std::ofstream(config_) << "set -g status off\nset -sg escape-time 0\n";
  }
  ~TmuxSession() { Tmux("kill-server"); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Starts the server with one pane of width x height running `command`
  // under sh.  When it ends, the shell writes its exit status and the
  // terminal settings, then keeps the pane open for a minute (the pane ends
  // by itself should a test never kill the server).
  bool Start(int width, int height, const std::string& command) {
    std::string script = command + "\necho $? > " + ShellQuote(StatusPath()) + ".part\nstty -a > " +
                         ShellQuote(SttyPath()) + " 2>&1\nmv " + ShellQuote(StatusPath()) + ".part " +
                         ShellQuote(StatusPath()) + "\nexec sleep 60\n";
    std::ofstream(directory_ + "/pane.sh") << script;
    std::string line = TmuxCommand() + " -f " + ShellQuote(config_) + " new-session -d -s e2e -c " + ShellQuote(directory_) + " -x " +
                       std::to_string(width) + " -y " + std::to_string(height) + " " +
                       ShellQuote("sh " + ShellQuote(directory_ + "/pane.sh")) + " 2>&1";
    return CommandOutput(line).empty();
  }
  // The command's exit status once it has ended, or -1 when it has not
  // ended within `seconds`.
  int WaitForExitStatus(double seconds = 5.0) const {
    if (!WaitUntil([&] { return access(StatusPath().c_str(), F_OK) == 0; }, seconds)) return -1;
    return std::atoi(ReadWholeFile(StatusPath()).c_str());
  }
  // `stty -a` of the pane's terminal after the command ended.
  std::string SttyAfterwards() const { return ReadWholeFile(SttyPath()); }
  // Runs a tmux command on this server; its standard output.
  std::string Tmux(const std::string& arguments) const {
    return CommandOutput(TmuxCommand() + " " + arguments + " 2>/dev/null");
  }
  // tmux on this server, told that the terminal speaks UTF-8 (typed "é"
  // must reach the pane as one character).
  std::string TmuxCommand() const { return "env LANG=C.UTF-8 LC_ALL=C.UTF-8 tmux -u -L " + socket_; }
  // The pane as text with its attributes (capture-pane -p -e).
  std::string Capture() const { return Tmux("capture-pane -p -e -t e2e"); }
  // The pane as plain text.
  std::string CaptureText() const { return Tmux("capture-pane -p -t e2e"); }
  // A format of the pane, e.g. "#{cursor_flag}".
  std::string Format(const std::string& format) const {
    std::string value = Tmux("display-message -p -t e2e " + ShellQuote(format));
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
    return value;
  }
  // The process number of the pane's shell.
  int PanePid() const { return std::atoi(Format("#{pane_pid}").c_str()); }
  void SendKeys(const std::string& keys) const { Tmux("send-keys -t e2e " + keys); }
  // Waits until the plain pane text holds `text`.
  bool WaitForText(const std::string& text, double seconds = 5.0) const {
    return WaitUntil([&] { return CaptureText().find(text) != std::string::npos; }, seconds);
  }

 private:
  std::string StatusPath() const { return directory_ + "/exit.status"; }
  std::string SttyPath() const { return directory_ + "/stty.txt"; }

  std::string directory_;
  std::string socket_;
  std::string config_;
};

// One cell of a captured pane: the character (UTF-8) and its looks, with
// colour numbers 0..7, -1 for the terminal's default.
struct CapturedCell {
  std::string character;
  int foreground = -1;
  int background = -1;
  bool blink = false;
  bool reverse = false;
};
using CapturedScreen = std::vector<std::vector<CapturedCell>>;

// Applies the parameters of one SGR sequence to the current looks.
inline void ApplySgr(const std::vector<int>& parameters, CapturedCell& look) {
  if (parameters.empty()) look = CapturedCell{};
  for (size_t i = 0; i < parameters.size(); ++i) {
    int p = parameters[i];
    if (p == 0) look = CapturedCell{};
    else if (p == 5) look.blink = true;
    else if (p == 25) look.blink = false;
    else if (p == 7) look.reverse = true;
    else if (p == 27) look.reverse = false;
    else if (p >= 30 && p <= 37) look.foreground = p - 30;
    else if (p == 39) look.foreground = -1;
    else if (p >= 40 && p <= 47) look.background = p - 40;
    else if (p == 49) look.background = -1;
    else if (p >= 90 && p <= 97) look.foreground = p - 90;
    else if (p >= 100 && p <= 107) look.background = p - 100;
    else if ((p == 38 || p == 48) && i + 1 < parameters.size()) {
      int skip = parameters[i + 1] == 5 ? 2 : parameters[i + 1] == 2 ? 4 : 1;
      if (parameters[i + 1] == 5 && i + 2 < parameters.size() && parameters[i + 2] < 8)
        (p == 38 ? look.foreground : look.background) = parameters[i + 2];
      i += static_cast<size_t>(skip);
    }
  }
}

// Reads capture-pane -p -e output into rows of cells.  The looks carry on
// from one row to the next, as tmux writes them.
inline CapturedScreen ParseCapture(const std::string& text) {
  CapturedScreen screen(1);
  CapturedCell look;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      screen.emplace_back();
      ++i;
    } else if (c == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
      size_t j = i + 2;
      std::vector<int> parameters;
      int value = 0;
      bool any = false;
      while (j < text.size() && ((text[j] >= '0' && text[j] <= '9') || text[j] == ';' || text[j] == ':')) {
        if (text[j] == ';' || text[j] == ':') {
          parameters.push_back(value);
          value = 0;
          any = false;
        } else {
          value = value * 10 + (text[j] - '0');
          any = true;
        }
        ++j;
      }
      if (any || !parameters.empty()) parameters.push_back(value);
      if (j < text.size() && text[j] == 'm') ApplySgr(parameters, look);
      i = j + 1;
    } else if (c == 0x1B) {
      i += 2;  // another escape (a charset choice): no cell
    } else {
      size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      CapturedCell cell = look;
      cell.character = text.substr(i, length);
      screen.back().push_back(cell);
      i += length;
    }
  }
  return screen;
}

// The cell at 1-based column and row; a blank in default looks past the
// end of a row (capture-pane leaves out trailing blanks).
inline CapturedCell CellAt(const CapturedScreen& screen, int column, int row) {
  if (row < 1 || row > static_cast<int>(screen.size())) return CapturedCell{" "};
  const auto& line = screen[static_cast<size_t>(row - 1)];
  if (column < 1 || column > static_cast<int>(line.size())) return CapturedCell{" "};
  return line[static_cast<size_t>(column - 1)];
}

// The characters of a row from `column` on, `length` cells.
inline std::string TextAt(const CapturedScreen& screen, int column, int row, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += CellAt(screen, column + i, row).character;
  return text;
}

// The direct child of `parent`, or 0 (the program that the pane's shell
// started).  A parent that ends while its list is read (a shell's passing
// child) has none: the read fails with ESRCH, which the stream throws.
inline pid_t ChildOf(pid_t parent) {
  try {
    std::string children =
        ReadWholeFile("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    return static_cast<pid_t>(std::atoi(children.c_str()));
  } catch (const std::ios_base::failure&) {
    return 0;
  }
}
