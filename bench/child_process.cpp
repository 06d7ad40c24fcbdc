/*
 * Starts a command through the measuring helper, reads back the helper's one-line report of wall
 * time, peak resident size and exit status, and turns any failed system call or missing report
 * into an exception.
 */
#include "bench/child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tavrinok::bench {
namespace {

[[noreturn]] void Fail(const char* what) {
  throw std::runtime_error(std::string(what) + " failed: " + std::strerror(errno));
}

}  // namespace

ChildRun RunChild(const std::vector<std::string>& command) {
  std::vector<char*> argv{const_cast<char*>(TAVRINOK_MEASURED_RUN)};
  for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) Fail("pipe");
  const pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    // dup2 leaves descriptor 3 without close-on-exec, so only this copy of the pipe's write end
    // survives the exec, and the helper can report there.
    dup2(report[1], 3);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // With the parent's write end closed, read returns 0 once the helper and its child have exited.
  close(report[1]);
  std::string text;
  char buffer[256];
  ssize_t got;
  while ((got = read(report[0], buffer, sizeof buffer)) != 0) {
    if (got < 0 && errno != EINTR) Fail("read");
    if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
  }
  close(report[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) Fail("waitpid");

  ChildRun run;
  // The report is read only after waitpid; fewer than three parsed fields, as when the exec failed
  // and nothing was written, throws.
  if (std::sscanf(text.c_str(), "%lf %ld %d", &run.seconds, &run.peakKiB, &run.exitStatus) != 3)
    throw std::runtime_error("no measurement of " + command[0]);
  return run;
}

}  // namespace tavrinok::bench
