// On POSIX systems the signals that end a process by default are blocked on
// every thread and taken by one thread with sigwait(): it waits for a commit
// under way, removes the temporary files, then ends the process by the same
// signal. A handler on whichever thread the signal happened to hit could
// otherwise run in the middle of the renames.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <thread>

#include "conversion/files/temp_cleanup.h"
#include "conversion/files/temp_cleanup_handlers.h"

namespace tavrinok {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ, SIGQUIT};

// Held by a commit (again by the same thread for each of its outputs) and,
// for good, by the thread that ends the process.
std::recursive_mutex& Committing() {
  static std::recursive_mutex lock;
  return lock;
}

// An ignored signal (nohup, a parent's choice) stays ignored. SIGPIPE and
// SIGXFSZ come from a write of this process; blocked, that write fails with
// EPIPE or EFBIG instead and the run reports it.
sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kEndingSignals) {
    struct sigaction current;
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
      sigaddset(&set, signal);
  }
  return set;
}

// What a window program asked to be told first, and the signal that told it.
std::mutex askLock;
std::function<void()>& Ask() {
  static std::function<void()> ask;
  return ask;
}
int asked = 0;

// Once a commit under way is done, by the signal on the thread that calls it.
[[noreturn]] void EndBy(int signal) {
  Committing().lock();
  temp_cleanup::RemoveRegisteredTempFiles();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);  // a signal whose default is not to end the process
}

[[noreturn]] void TakeSignals(sigset_t set) {
  for (;;) {
    int signal = 0;
    while (sigwait(&set, &signal) != 0) {
    }
    const std::lock_guard lock(askLock);
    if (!Ask() || asked != 0 || (signal != SIGTERM && signal != SIGHUP)) EndBy(signal);
    asked = signal;
    Ask()();
  }
}

}  // namespace

void TakeEndingSignals() {
  static const bool started = [] {
    const sigset_t set = EndingSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(TakeSignals, set).detach();
    return true;
  }();
  (void)started;
}

void AskBeforeEnding(std::function<void()> ask) {
  const std::lock_guard lock(askLock);
  Ask() = std::move(ask);
}

void EndIfAsked() {
  int signal = 0;
  {
    const std::lock_guard lock(askLock);
    Ask() = nullptr;
    signal = asked;
  }
  if (signal != 0) EndBy(signal);
}

void temp_cleanup::InstallEndingHandlersOnce() {
  TakeEndingSignals();
}

void temp_cleanup::RemoveFileNow(const char* path) {
  unlink(path);
}

EndingDeferred::EndingDeferred() {
  Committing().lock();
}

EndingDeferred::~EndingDeferred() {
  Committing().unlock();
}

}  // namespace tavrinok
