// Terminal input after an Escape, as the keyboard bridge reads it: bytes
// are added to the body while it is incomplete, then the key is decoded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/terminal/KeySequence.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string body;
  for (size_t i = 0; i < size; ++i) {
    body += static_cast<char>(data[i]);
    KeySequenceState state = KeySequenceStateOf(body);
    if (state == KeySequenceState::Incomplete) {
      if (KeySequenceCodes(body).count != 0) std::abort();
      continue;
    }
    KeyCodes key = KeySequenceCodes(body);
    if (key.count < 0 || key.count > 2) std::abort();
    if (state == KeySequenceState::Invalid && key.count != 0) std::abort();
    if (key.count == 2 && key.codes[0] != 0) std::abort();
    body.clear();
  }
  return 0;
}
