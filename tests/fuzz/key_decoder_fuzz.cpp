// Terminal input as the keyboard bridge decodes it: the bytes arrive in
// reads of the lengths the first byte of each read chooses (one of 128 or
// more lets the escape delay run out before the read), and after the last
// one the delay runs out.  Every key gives at most two codes, the input
// always leaves room for the next read, nothing stays behind, and the same
// bytes a byte a read, with the same pauses, give the same codes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Keyboard.h"
#include "platform/terminal/KeyDecoder.h"

namespace {

struct Read {
  const uint8_t* bytes;
  size_t length;
  bool afterPause;
};

const KeyStringTable& Table() {
  static KeyStringTable table = [] {
    KeyStringTable keys{};
    AddKeyString(keys, "\x1bOP", ScanKey(59));
    AddKeyString(keys, "\x1b[1;5P", KeyCodes{});
    return keys;
  }();
  return table;
}

// The codes queued for the reads, in order.
std::vector<uint8_t> Decode(const std::vector<Read>& reads) {
  std::vector<uint8_t> codes;
  KeyboardFlush();
  KeyInput input{};
  for (const Read& read : reads) {
    if (read.afterPause) QueueKeys(input, Table(), true);
    if (input.length + read.length > KeyInputCapacity) std::abort();
    memcpy(input.bytes + input.length, read.bytes, read.length);
    input.length += read.length;
    QueueKeys(input, Table(), false);
    if (input.length > LongestKeptSequence + 2) std::abort();  // room for the next read
    while (KeyboardWaiting() > 0) codes.push_back(KeyboardTake());
  }
  QueueKeys(input, Table(), true);
  if (KeyInputWaits(input)) std::abort();
  while (KeyboardWaiting() > 0) codes.push_back(KeyboardTake());
  return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<Read> reads, bytewise;
  size_t at = 0;
  while (at < size) {
    bool pause = data[at] >= 128;
    size_t length = data[at++] % 64 + 1;
    if (length > size - at) length = size - at;
    reads.push_back({data + at, length, pause});
    for (size_t i = 0; i < length; ++i) bytewise.push_back({data + at + i, 1, pause && i == 0});
    at += length;
  }
  std::vector<uint8_t> codes = Decode(reads);
  if (Decode(bytewise) != codes) std::abort();
  for (size_t i = 0; i < codes.size(); ++i) {
    // A 0 is always the first of a key's two codes, never a key of its own.
    if (codes[i] == 0 && i + 1 == codes.size()) std::abort();
    if (codes[i] == 0) ++i;
  }
  return 0;
}
