#pragma once
// What the real bridges share about the terminal, beside the common headers.
// Only platform/real/ includes this.

#include <cstdint>

// Called by the keyboard bridge when ncurses reports a new terminal size:
// repaints everything, or shows the too-small notice.
void PresenterHandleResize();

// Decode one result of wget_wch (its return value and character) into the
// type-ahead queue.  Escape sequences that the terminal description does not
// know are read to their end and decoded here; unknown ones are swallowed.
void KeyboardBridgeDecode(int result, uint32_t character);
