// File probe: one checked file operation of the game that waits, for the
// tests of signals during a wait.  With a FIFO in a file's place, "open"
// waits in the open for a writer, "read" in the read for data (the test
// holds the FIFO open for writing) and "write" in the write for a reader to
// take what fills the pipe.  Prints "done" when the operation ends by itself.
//
//   file_probe open|read|write PATH

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Files.h"
#include "platform/Process.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: file_probe open|read|write PATH\n");
    return 2;
  }
  ProcessInstallSignalHandlers();
  CheckedFile file;
  if (std::strcmp(argv[1], "write") == 0) {
    FileCreate(file, FileId::Dump, argv[2]);
    std::string lines(1 << 20, 'x');  // far more than a pipe holds
    FileWriteText(file, lines);
  } else {
    FileOpenForReading(file, FileId::Dump, argv[2]);
    char byte = 0;
    if (std::strcmp(argv[1], "read") == 0) FileRead(file, &byte, 1);
  }
  std::printf("done\n");
  return 0;
}
