#pragma once
// What the real bridges share about the terminal, beside the common headers.
// Only platform/real/ includes this.

#include <cstdint>

// Called by Idle() after the window was resized: takes the new size and
// repaints everything, or shows the too-small notice.
void PresenterHandleResize();

// The window's resize signal.  Watch: installs its handler, once, when the
// screen opens (the signal then cuts a wait short).  Take: true once after
// each signal, false when none came.
void ResizeWatch();
bool ResizeTake();

// True once after the process was stopped and continued: the shell may have
// put its own terminal modes back and written over the screen meanwhile.
bool ProcessTakeContinued();
// The terminal has gone under the program: as if SIGHUP had arrived, unless
// another signal came first.
void ProcessNoteHangUp();
// After such a stop: the game's terminal modes again, and every cell
// repainted at the next frame.
void PresenterResume();

// The terminal handed back from a signal handler when the program faulted
// (async-signal-safe, no curses).  The presenter saves the modes of the
// terminal before it changes them, arms the hand-back once the screen is
// open and disarms it when it hands the terminal back itself.
void EmergencyHandBackSaveModes(int descriptor);
void EmergencyHandBackArm();
void EmergencyHandBackDisarm();
// Only while armed: the game's screen left and the saved modes back.
void EmergencyHandBack();

// The keyboard bridge reads the terminal itself.  Open: the terminal is set
// up (its key strings are taken at the first read).  Close: the screen is
// closed, and the terminal's input is the shell's again.
void KeyboardBridgeOpen();
void KeyboardBridgeClose();
// Reads what the terminal has sent and queues its keys; false when nothing
// could be read.  A terminal that has gone (end of file, EIO) is noted as a
// hang-up (ProcessNoteHangUp), which ends the program at Idle()'s next look.
bool KeyboardBridgeRead();
// While the start of a key waits for its rest: milliseconds until it is
// decoded as it stands (a lone Escape as the Escape key); -1 otherwise.
int KeyboardBridgeMillisToEscape();
// Decodes what has waited its whole delay.
void KeyboardBridgeEndEscapeDelay();
