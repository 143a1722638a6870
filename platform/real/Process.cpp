// The process on the real machine: flag-only signal handlers, the exits
// that always hand the terminal back first, and the standard streams.

#include "platform/Process.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Files.h"
#include "platform/Presenter.h"
#include "platform/Tone.h"
#include "platform/Video.h"

static volatile sig_atomic_t PendingSignal = 0;
// Written to standard error after the hand-back; a plain buffer, so that it
// is still there for the exit handlers.
static char ExitNotice[256];
static size_t ExitNoticeLength = 0;

// Only notes the signal; Idle() ends the program at its next pass, outside
// any curses call.
static void NoteSignal(int signal) {
  if (PendingSignal == 0) PendingSignal = signal;
}

// Writes all of `text` to a descriptor; false when a write fails.
static bool WriteAll(int descriptor, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t written = write(descriptor, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = ENOSPC;  // nothing stored and no reason given: full
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

// The notice once; a closed pipe must not turn the exit into a SIGPIPE.
static void WriteExitNotice() {
  if (ExitNoticeLength == 0) return;
  signal(SIGPIPE, SIG_IGN);
  WriteAll(2, std::string_view(ExitNotice, ExitNoticeLength));
  ExitNoticeLength = 0;
}

// The terminal back as it was found and the sound off, for every way out
// (also an exit() that did not come through ProcessExit); then the notice.
static void HandBack() {
  ToneStop();
  PresenterClose();
  WriteExitNotice();
}

// Once only; also registers the hand-back for exit().
void ProcessInstallSignalHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  atexit(HandBack);
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: the signal must cut a wait short
  // SIGHUP too, even when inherited as ignored: an ignored hang-up leaves the
  // program reading a closed terminal.
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaction(signal, &action, nullptr);
}

// The first signal that arrived.
int ProcessPendingSignal() { return PendingSignal; }

// The terminal and the sound first, then the exit with the low 8 bits.
void ProcessExit(int code) {
  HandBack();
  fflush(stdout);
  exit(code & 0xFF);
}

// A failed write is a failed file operation on standard output.
void ProcessWriteStandardOutput(std::string_view text) {
  if (PresenterIsOpen()) {
    for (char character : text) VideoTeletype(static_cast<uint8_t>(character));
    return;
  }
  if (!WriteAll(1, text)) {
    int error = errno;
    FileFail(FileId::StandardOutput, FileOp::Write, DosErrorNumber(error, FileOp::Write));
  }
}

// Cut to the buffer (the notices are one short line).
void ProcessSetExitNotice(std::string_view text) {
  ExitNoticeLength = text.size() < sizeof ExitNotice ? text.size() : sizeof ExitNotice;
  std::memcpy(ExitNotice, text.data(), ExitNoticeLength);
}

// Nothing can report a failure to write the report itself.
void ProcessWriteStandardError(std::string_view text) { WriteAll(2, text); }
