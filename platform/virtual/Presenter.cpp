// The presenter's twin: no terminal, only whether the screen is open.

#include "platform/Presenter.h"

#include "platform/virtual/VirtualMachine.h"

static bool ScreenOpen = false;

void VirtualPresenterReset() { ScreenOpen = false; }

void PresenterOpen() { ScreenOpen = true; }
void PresenterClose() { ScreenOpen = false; }
bool PresenterIsOpen() { return ScreenOpen; }
void PresenterShowFrame() {}
void PresenterInvalidate() {}
