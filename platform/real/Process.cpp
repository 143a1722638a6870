// The process on the real machine: flag-only signal handlers, the exits
// that always hand the terminal back first, and the standard streams.

#include "platform/Process.h"

#include <errno.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Files.h"
#include "platform/Presenter.h"
#include "platform/Tone.h"
#include "platform/Video.h"
#include "platform/real/Terminal.h"

static volatile sig_atomic_t PendingSignal = 0;
static volatile sig_atomic_t Continued = 0;
// Written to standard error after the hand-back, one line of each kind;
// plain buffers, so that they are still there for the exit handlers.
static constexpr int ExitNoticeKinds = ExitNoticeKindCount;
static char ExitNotice[ExitNoticeKinds][256];
static size_t ExitNoticeLength[ExitNoticeKinds] = {};

// Seconds between the reminders of a pending signal (see NoteSignal).
static constexpr unsigned ReminderSeconds = 1;

// Only notes the signal; the program ends at its next look (Idle(), or a file
// operation that the signal cut short), outside any curses call.  A signal
// that lands just before a blocking call starts cannot cut it short, so an
// alarm repeats the reminder until the program has ended: SIGALRM is noted
// here too, and each one cuts the wait short again.
static void NoteSignal(int signal) {
  if (PendingSignal == 0) PendingSignal = signal;
  alarm(ReminderSeconds);
}

// Continued after a stop: the shell may have put its own terminal modes and
// text in place meanwhile.
static void NoteContinued(int) { Continued = 1; }

// Every signal whose default action ends the process, beside SIGPIPE and
// SIGXFSZ (ignored: the failed write is reported instead) and the faults.
static const int EndingSignals[] = {SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,  SIGALRM,
                                    SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGXCPU, SIGSTKFLT};

// The signals of a fault (and of abort()).  Sent by another process they end
// the program as the signals above do; raised by a fault of the program
// itself they go on to what was there before (the default, a core dump, or a
// sanitizer's report), with the terminal handed back as far as a signal
// handler can: returning would only repeat the fault.
static const int FaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};
static struct sigaction FaultActionsBefore[sizeof FaultSignals / sizeof FaultSignals[0]];

static void NoteFault(int signal, siginfo_t* info, void*) {
  if (info->si_code <= 0 && info->si_pid != getpid()) return NoteSignal(signal);
  EmergencyHandBack();
  for (size_t i = 0; i < sizeof FaultSignals / sizeof FaultSignals[0]; ++i)
    if (FaultSignals[i] == signal) sigaction(signal, &FaultActionsBefore[i], nullptr);
  raise(signal);  // delivered once this handler returns, faulting or not
}

// Writes all of `text` to a descriptor; false when a write fails, or is cut
// short by a signal that ends the program (errno EINTR).
static bool WriteAll(int descriptor, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t written = write(descriptor, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR && PendingSignal == 0) continue;
    if (written == 0) errno = ENOSPC;  // nothing stored and no reason given: full
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

// The notices once; a closed pipe must not turn the exit into a SIGPIPE.
static void WriteExitNotice() {
  for (int kind = 0; kind < ExitNoticeKinds; ++kind) {
    if (ExitNoticeLength[kind] == 0) continue;
    signal(SIGPIPE, SIG_IGN);
    WriteAll(2, std::string_view(ExitNotice[kind], ExitNoticeLength[kind]));
    ExitNoticeLength[kind] = 0;
  }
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
  // Also when inherited as ignored: an ignored hang-up, for one, leaves the
  // program reading a closed terminal.
  for (int signal : EndingSignals) sigaction(signal, &action, nullptr);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaction(signal, &action, nullptr);
  action.sa_handler = NoteContinued;
  sigaction(SIGCONT, &action, nullptr);
  struct sigaction fault {};
  fault.sa_sigaction = NoteFault;
  sigemptyset(&fault.sa_mask);
  fault.sa_flags = SA_SIGINFO;
  for (size_t i = 0; i < sizeof FaultSignals / sizeof FaultSignals[0]; ++i)
    sigaction(FaultSignals[i], &fault, &FaultActionsBefore[i]);
  // A write into a closed pipe or past the file-size limit then fails with
  // EPIPE or EFBIG, and the run-time error report says so.
  action.sa_handler = SIG_IGN;
  for (int signal : {SIGPIPE, SIGXFSZ}) sigaction(signal, &action, nullptr);
}

// The first signal that arrived.
int ProcessPendingSignal() { return PendingSignal; }

void ProcessNoteHangUp() {
  if (PendingSignal == 0) PendingSignal = SIGHUP;
}

bool ProcessTakeContinued() {
  if (Continued == 0) return false;
  Continued = 0;
  return true;
}

// The terminal and the sound first, then the exit with the low 8 bits.
void ProcessExit(int code) {
  HandBack();
  fflush(stdout);
  exit(code & 0xFF);
}

const char* ProcessStreamNotTerminal() {
  if (isatty(STDIN_FILENO) == 0) return "standard input";
  if (isatty(STDOUT_FILENO) == 0) return "standard output";
  return nullptr;
}

// A failed write is a failed file operation on standard output.
void ProcessWriteStandardOutput(std::string_view text) {
  if (PresenterIsOpen()) {
    for (char character : text) VideoTeletype(static_cast<uint8_t>(character));
    return;
  }
  if (!WriteAll(1, text)) {
    if (PendingSignal != 0) ProcessExit(128 + PendingSignal);  // a wait (a stopped terminal) cut short
    int error = errno;
    FileFail(FileId::StandardOutput, FileOp::Write, DosErrorNumber(error, FileOp::Write));
  }
}

bool ProcessTryWriteStandardOutput(std::string_view text, std::string& reason) {
  if (WriteAll(1, text)) return true;
  reason = std::strerror(errno);
  return false;
}

// Cut to the buffer (the notices are one short line).
void ProcessSetExitNotice(std::string_view text, ExitNoticeKind kind) {
  int at = static_cast<int>(kind);
  ExitNoticeLength[at] = text.size() < sizeof ExitNotice[at] ? text.size() : sizeof ExitNotice[at];
  std::memcpy(ExitNotice[at], text.data(), ExitNoticeLength[at]);
}

// Nothing can report a failure to write the report itself.
void ProcessWriteStandardError(std::string_view text) { WriteAll(2, text); }

// A set too small for the machine (thousands of processors) counts as one.
int ProcessCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  int count = CPU_COUNT(&cores);
  return count > 0 ? count : 1;
}
