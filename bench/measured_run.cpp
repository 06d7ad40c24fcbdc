// Runs a command and reports on descriptor 3 its wall time in seconds, its
// peak resident size in KiB and its exit status (-1 when it did not exit).
// Leading NAME=VALUE arguments are set in the command's environment, as env
// would set them, but without starting env: env's own start (a few
// milliseconds spent loading the locale) would count as the command's.
// The benchmark starts its commands through this small program: a forked
// child's peak counts the pages it was forked with, which, forked from the
// benchmark itself, would be the tables and sheets the benchmark holds.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: tavrinok_measured_run [NAME=VALUE...] COMMAND [ARGUMENT...]\n", stderr);
    return 64;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return 71;
  if (pid == 0) {
    close(3);
    int first = 1;
    for (; first < argc && std::strchr(argv[first], '=') != nullptr; ++first) putenv(argv[first]);
    if (first == argc) _exit(64);
    execvp(argv[first], argv + first);
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  while (wait4(pid, &status, 0, &usage) < 0)
    if (errno != EINTR) return 71;
  const auto stop = std::chrono::steady_clock::now();
  dprintf(3, "%.9f %ld %d\n", std::chrono::duration<double>(stop - start).count(), usage.ru_maxrss,
          WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return 0;
}
