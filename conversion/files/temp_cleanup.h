// Temporary output files are removed when a signal (on Windows a console
// control event) ends the process, so an interrupted run leaves the folder as
// it found it.
#pragma once

#include <functional>
#include <string>

namespace tavrinok {

// First thing in main, before any thread starts: the ending signals are then
// blocked on every thread (threads inherit the mask) and taken on one thread
// of its own, which waits for an EndingDeferred, removes the registered files
// and ends the process as the signal would have. On Windows it installs the
// console event handler. Registering a file does it too, for programs that
// did not.
void TakeEndingSignals();

#ifndef _WIN32
// For a program with a window: SIGTERM or SIGHUP (a logout) first calls
// `ask`, on the signal thread, to end the program its own way, as closing
// its window would; the process ends by that signal at EndIfAsked. A second
// ending signal ends it at once.
void AskBeforeEnding(std::function<void()> ask);
// After the program's own ending: ends the process by the signal that asked
// for it, if one did. From then on every ending signal ends it at once.
void EndIfAsked();
#endif

void RegisterTempFile(const std::string& path);
void UnregisterTempFile(const std::string& path);

// While one lives, an ending signal or console event waits, so that the
// outputs of a run are put in place all together or not at all.
class EndingDeferred {
 public:
  EndingDeferred();
  ~EndingDeferred();
  EndingDeferred(const EndingDeferred&) = delete;
  EndingDeferred& operator=(const EndingDeferred&) = delete;
};

}  // namespace tavrinok
