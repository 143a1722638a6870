// The tone player's socket to the game.

#include "toneplayer/Channel.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

ToneSpeaker Speaker;
bool ChannelEnded = false;

static int Descriptor = -1;                      // the socket, apart from standard input
static uint8_t Partial[ToneMessageBytes];        // the start of a message whose rest has not come
static int PartialBytes = 0;

bool ChannelTakeStandardInput() {
  Descriptor = fcntl(0, F_DUPFD_CLOEXEC, 3);
  if (Descriptor < 0) return false;
  int none = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (none >= 0) {
    dup2(none, 0);
    close(none);
  }
  return true;
}

int ChannelDescriptor() { return Descriptor; }

// Whole messages in order; a message split between two reads is put
// together first.
static void Apply(const uint8_t* bytes, int count) {
  for (int at = 0; at < count; ++at) {
    Partial[PartialBytes++] = bytes[at];
    if (PartialBytes == ToneMessageBytes) {
      ApplyToneMessage(Speaker, Partial);
      PartialBytes = 0;
    }
  }
}

// The end of the socket, or an error on it, ends the game's part.
void ChannelRead() {
  while (!ChannelEnded) {
    uint8_t bytes[256];
    ssize_t got = recv(Descriptor, bytes, sizeof bytes, MSG_DONTWAIT);
    if (got > 0) {
      Apply(bytes, int(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) ChannelEnded = true;
      return;
    }
  }
}

void ChannelTell(const char* text) {
  send(Descriptor, text, std::strlen(text), MSG_DONTWAIT | MSG_NOSIGNAL);
}
