// The presenter's twin: no terminal, only whether the screen is open.

#include "platform/Presenter.h"

#include "platform/virtual/VirtualMachine.h"

static bool ScreenOpen = false;
static bool TerminalKnown = true;

void VirtualPresenterReset() {
  ScreenOpen = false;
  TerminalKnown = true;
}

void VirtualSetTerminalKnown(bool known) { TerminalKnown = known; }

bool PresenterCanOpen() { return TerminalKnown; }

void PresenterOpen() { ScreenOpen = true; }
void PresenterClose() { ScreenOpen = false; }
bool PresenterIsOpen() { return ScreenOpen; }
void PresenterShowFrame() {}
void PresenterInvalidate() {}
