// On POSIX systems the signals that end a process by default remove the
// temporary files first, then end it as they would have.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>

#include "conversion/temp_cleanup.h"
#include "conversion/temp_cleanup_handlers.h"

namespace tavrinok::temp_cleanup {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ, SIGQUIT};

namespace {

struct sigaction previous[std::size(kEndingSignals)];

void RemoveTempFiles(int signal) {
  RemoveRegisteredTempFiles();
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (kEndingSignals[i] != signal) continue;
    // The default action ends the process as it would have without us.
    sigaction(signal, &previous[i], nullptr);
    if (previous[i].sa_handler == SIG_DFL) {
      raise(signal);
    } else if (previous[i].sa_handler != SIG_IGN && !(previous[i].sa_flags & SA_SIGINFO)) {
      previous[i].sa_handler(signal);
    }
  }
}

}  // namespace

void RemoveFileNow(const char* path) {
  unlink(path);
}

void InstallEndingHandlersOnce() {
  static const bool installed = [] {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      sigaction(kEndingSignals[i], nullptr, &previous[i]);
      // An ignored signal (nohup, a parent's choice) stays ignored.
      if (previous[i].sa_handler == SIG_IGN) continue;
      struct sigaction action {};
      action.sa_handler = RemoveTempFiles;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESETHAND;
      sigaction(kEndingSignals[i], &action, nullptr);
    }
    return true;
  }();
  (void)installed;
}

}  // namespace tavrinok::temp_cleanup

namespace tavrinok {

// A signal handler runs on this very thread, so it comes before the rename
// or after it; afterwards it only finds the temporary file's name unused.
bool RenameIntoPlace(const std::string& temp, const std::string& target) {
  if (std::rename(temp.c_str(), target.c_str()) != 0) return false;
  UnregisterTempFile(temp);
  return true;
}

namespace {

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : temp_cleanup::kEndingSignals) sigaddset(&set, signal);
  return set;
}

}  // namespace

EndingDeferred::EndingDeferred() {
  const sigset_t set = EndingSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// A signal that came meanwhile is delivered now, with nothing left to remove.
EndingDeferred::~EndingDeferred() {
  const sigset_t set = EndingSignals();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace tavrinok
