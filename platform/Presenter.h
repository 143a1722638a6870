#pragma once
// The presenter mirrors video memory into the real terminal.  Only changed
// cells are sent.  Called by Idle() before it sleeps; the virtual twin does
// nothing.

// Open the terminal screen for mode 3 (raw keys, no echo, alternate screen).
void PresenterOpen();
// Hand the terminal back as it was found: cooked mode, echo, cursor shown.
// Safe to call twice and from any exit path.
void PresenterClose();
// True while the terminal screen is open.
bool PresenterIsOpen();
// Send the cells and cursor that changed since the last frame.
void PresenterShowFrame();
// Forget what the terminal shows, so the next frame repaints everything.
void PresenterInvalidate();
