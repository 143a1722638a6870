#pragma once
// The program's two exits, at the bottom so that every layer may end the
// program without reaching up: the orderly one and the run-time error
// report.  Both end in ProcessExit (platform/Process.h), the one way the
// process ends.

#include <cstdint>

// Restore the display mode (the caller passes SavedVideoMode), show the
// cursor and end the process with the exit code.  Does not return.
[[noreturn]] void ProgramExit(uint8_t mode, int exitCode);

// What the run-time error report starts with: nothing for the game, whose
// report stands as it did on the PC; "keydash-stats: " for the viewer, every
// message of which names it.
extern const char* RunTimeErrorPrefix;

// A failed file operation: hand the terminal back, write
// "Runtime error NNN at XXXX:YYYY." to standard error and end with the error
// number as exit code.  The location is the file and the operation
// (platform/Files.h).  Does not return.
[[noreturn]] void RunTimeErrorReport(int errorNumber, uint16_t segment, uint16_t offset);
