// Lock probe: a file opened and locked, the sound started while it is open,
// then the file closed, as keydash.mem may be while the tone player starts.
// A child process then tries to lock the same file: it must get the lock,
// or the tone player holds a copy of the closed file open.  Repeated;
// prints how many tries found the lock held.
//
//   lock_probe FILE TRIES

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Tone.h"

// Whether another process can take the lock now.
static bool OtherProcessCanLock(const char* path) {
  pid_t child = fork();
  if (child == 0) {
    int descriptor = open(path, O_RDWR);
    _exit(descriptor >= 0 && flock(descriptor, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lock_probe FILE TRIES\n");
    return 2;
  }
  int held = 0;
  for (int i = 0; i < std::atoi(argv[2]); ++i) {
    int descriptor = open(argv[1], O_RDWR | O_CREAT, 0644);
    if (descriptor < 0 || flock(descriptor, LOCK_EX) != 0) return 3;
    ToneStart();
    usleep(2000);  // the tone player has surely started
    close(descriptor);
    if (!OtherProcessCanLock(argv[1])) ++held;
    ToneStop();
  }
  std::printf("held %d\n", held);
  return 0;
}
