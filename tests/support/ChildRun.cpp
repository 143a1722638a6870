#include "tests/support/ChildRun.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/virtual/Virtual.h"

ChildRunResult RunInChild(const std::function<bool()>& prepare, const std::function<void()>& program) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return ChildRunResult{};
  pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    if (!prepare()) _exit(99);
    VirtualRunResult result = VirtualRun(program);
    std::string report = std::to_string(int(result.exited)) + " " + std::to_string(result.exitCode) + " " +
                         VirtualStandardError();
    ssize_t ignored = write(pipeEnds[1], report.data(), report.size());
    (void)ignored;
    _exit(0);
  }
  close(pipeEnds[1]);
  std::string report;
  char buffer[256];
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, size_t(got));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ChildRunResult result;
  size_t first = report.find(' ');
  size_t second = first == std::string::npos ? first : report.find(' ', first + 1);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || second == std::string::npos) return result;
  result.ran = true;
  result.exited = report.substr(0, first) == "1";
  result.exitCode = std::stoi(report.substr(first + 1, second - first - 1));
  result.standardError = report.substr(second + 1);
  return result;
}

ChildRunResult RunUnprivileged(const std::function<void()>& program) {
  return RunInChild(
      [] { return geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0); },
      program);
}

std::string ReadToEnd(int descriptor) {
  std::string text;
  char buffer[65536];
  for (;;) {
    ssize_t got = read(descriptor, buffer, sizeof buffer);
    if (got > 0) text.append(buffer, size_t(got));
    else if (got < 0 && errno == EINTR) continue;
    else return text;
  }
}

int WaitForExitStatus(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
