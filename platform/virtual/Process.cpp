// The process's twin: no signals, the exit as the end of the run, the
// standard streams as strings.

#include "platform/Process.h"

#include <string>

#include "platform/Presenter.h"
#include "platform/Tone.h"
#include "platform/Video.h"
#include "platform/virtual/Virtual.h"
#include "platform/virtual/VirtualMachine.h"

static std::string StandardOutputText;
static std::string StandardErrorText;
static std::string ExitNotice[ExitNoticeKindCount];  // by ExitNoticeKind
static bool InputIsTerminal = true;
static bool OutputIsTerminal = true;
static int Cores = 4;  // a few, so that the tests' readings run side by side as on most machines

void VirtualProcessReset() {
  StandardOutputText.clear();
  StandardErrorText.clear();
  for (std::string& notice : ExitNotice) notice.clear();
  InputIsTerminal = OutputIsTerminal = true;
  Cores = 4;
}

void VirtualSetCores(int cores) { Cores = cores; }

void VirtualSetTerminals(bool input, bool output) {
  InputIsTerminal = input;
  OutputIsTerminal = output;
}

const std::string& VirtualStandardOutput() { return StandardOutputText; }
const std::string& VirtualStandardError() { return StandardErrorText; }

void ProcessInstallSignalHandlers() {}

int ProcessCores() { return Cores; }
int ProcessPendingSignal() { return 0; }

void ProcessExit(int code) {
  ToneStop();
  PresenterClose();
  for (std::string& notice : ExitNotice) {
    StandardErrorText.append(notice);
    notice.clear();
  }
  throw VirtualExitSignal{code & 0xFF};
}

const char* ProcessStreamNotTerminal() {
  if (!InputIsTerminal) return "standard input";
  if (!OutputIsTerminal) return "standard output";
  return nullptr;
}

void ProcessWriteStandardOutput(std::string_view text) {
  if (!PresenterIsOpen()) {
    StandardOutputText.append(text);
    return;
  }
  for (char c : text) VideoTeletype(static_cast<uint8_t>(c));
}

bool ProcessTryWriteStandardOutput(std::string_view text, std::string&) {
  StandardOutputText.append(text);
  return true;
}

void ProcessWriteStandardError(std::string_view text) { StandardErrorText.append(text); }

void ProcessSetExitNotice(std::string_view text, ExitNoticeKind kind) {
  ExitNotice[static_cast<int>(kind)].assign(text);
}
