#pragma once
// The process: its exit, its standard streams, and the signals that end it.
// Every way out hands the terminal back usable first.

#include <cstdint>
#include <string>
#include <string_view>

// Install flag-only handlers (no SA_RESTART) for every signal whose default
// ends the process (SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, ...);
// SIGPIPE and SIGXFSZ are ignored, so the write fails and is reported; a
// flag-only SIGCONT handler notes a stop and continue for the presenter.
// Called at start-up, before the screen opens.
void ProcessInstallSignalHandlers();
// The number of a signal that asked the program to end, or 0.
int ProcessPendingSignal();
// End the process with an 8-bit exit code after handing the terminal back
// and stopping the sound: the one way out underneath ProgramExit, the
// run-time error report, the break and the signals.  In virtual time this
// ends the run, not the tests.
[[noreturn]] void ProcessExit(int code);
// The processors this process may run on (its affinity), at least 1: how
// many threads a long reading of keydash-stats parses on side by side.
// Virtual twin: as the test sets it, 4 at first.
int ProcessCores();
// The standard stream that is not a terminal, as the game needs both for
// its keys and its screen: "standard input", else "standard output"; null
// when both are terminals.  Asked at start-up, before anything is touched.
const char* ProcessStreamNotTerminal();
// Write text to standard output as the console shows it: into video memory at
// the display cursor while the screen is open, else to file descriptor 1.
void ProcessWriteStandardOutput(std::string_view text);
// Write text to standard output, never into video memory, for a program
// that tells a failure in its own words (keydash-stats' text): false when
// not all of it could be written, with `reason` the system's ("No space
// left on device").  Without the signal handlers installed, a pipe whose
// reader has gone ends the program by SIGPIPE, as it ends cat.
bool ProcessTryWriteStandardOutput(std::string_view text, std::string& reason);
// Write text to standard error (the run-time error report); the terminal has
// been handed back first.
void ProcessWriteStandardError(std::string_view text);
// A line for standard error once the terminal has been handed back, however
// the program ends (after a run-time error report, a signal, a break); it is
// written once.  A later call of the same kind replaces it; an empty text
// withdraws it.  Each kind has its own line, written in this order.  The
// exit code stays as it is, even when standard error is a closed pipe.
// History: games not kept in keydash.log; HistoryRead: the player's
// history a mode plays from could not be read; Sound: no sound.
enum class ExitNoticeKind { History, HistoryRead, Sound };
constexpr int ExitNoticeKindCount = 3;
void ProcessSetExitNotice(std::string_view text, ExitNoticeKind kind = ExitNoticeKind::History);
