// The keyboard bridge's twin: the tests type straight into the queue
// (VirtualType), so there is no terminal input to discard.

#include "platform/Keyboard.h"

void KeyboardFlushBridge() {}
