#pragma once
// The presenter mirrors video memory into the real terminal.  Only changed
// cells are sent.  Called by Idle() before it sleeps; the virtual twin does
// nothing.

// Open the terminal screen for mode 3 (raw keys, no echo, alternate screen).
// On a terminal it cannot drive (see PresenterCanOpen) it ends the program
// with a line on standard error and status 1.
void PresenterOpen();
// Whether the terminal on standard output is one the presenter can drive:
// its description (TERM) is known and moves the cursor to a cell.  Asked
// before the screen opens by a program that can show itself otherwise
// (keydash-stats prints its text); nothing is sent to the terminal.
bool PresenterCanOpen();
// Hand the terminal back as it was found: cooked mode, echo, cursor shown.
// Safe to call twice and from any exit path.
void PresenterClose();
// True while the terminal screen is open.
bool PresenterIsOpen();
// Send the cells and cursor that changed since the last frame.
void PresenterShowFrame();
// Forget what the terminal shows, so the next frame repaints everything.
void PresenterInvalidate();
