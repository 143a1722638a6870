// Terminal input as the keyboard bridge decodes it: the bytes arrive in
// reads of the lengths the first byte of each read chooses, and after the
// last one the escape delay runs out.  Every key gives at most two codes,
// and nothing stays behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/Keyboard.h"
#include "platform/terminal/KeyDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static KeyStringTable table = [] {
    KeyStringTable keys{};
    KeyCodes f1;
    f1.count = 2;
    f1.codes[1] = 59;
    AddKeyString(keys, "\x1bOP", f1);
    AddKeyString(keys, "\x1b[1;5P", KeyCodes{});
    return keys;
  }();
  KeyboardFlush();
  KeyInput input{};
  size_t at = 0;
  while (at < size) {
    size_t length = data[at++] % 64 + 1;
    if (length > size - at) length = size - at;
    if (input.length + length > KeyInputCapacity) std::abort();
    memcpy(input.bytes + input.length, data + at, length);
    input.length += length;
    at += length;
    QueueKeys(input, table, false);
    if (input.length > LongestKeptSequence + 2) std::abort();  // room for the next read
    while (KeyboardWaiting() > 0) KeyboardTake();
  }
  QueueKeys(input, table, true);
  if (KeyInputWaits(input)) std::abort();
  return 0;
}
