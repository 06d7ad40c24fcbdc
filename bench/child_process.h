// Runs a program as a child process and measures it as the kernel sees it.
#pragma once

#include <string>
#include <vector>

namespace tavrinok::bench {

struct ChildRun {
  double seconds = 0;   // wall time from the spawn to the child's exit
  long peakKiB = 0;     // the child's peak resident set size
  int exitStatus = -1;  // -1 when it did not exit normally
};

// Started through tavrinok_measured_run, which looks the program up in PATH
// when it has no slash and sets leading NAME=VALUE words in its environment;
// the child's standard output and error go to /dev/null. Exit status 127: it
// could not be started.
ChildRun RunChild(const std::vector<std::string>& command);

}  // namespace tavrinok::bench
