#include "conversion/temp_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace tavrinok {
namespace {

// Two outputs of a run and the settings file, with room to spare. Fixed
// buffers, because the handler may only read memory and call unlink.
constexpr int kSlots = 4;
constexpr std::size_t kLongestPath = 4096;

struct Slot {
  std::atomic<bool> used{false};
  char path[kLongestPath];
};
Slot slots[kSlots];

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ, SIGQUIT};
struct sigaction previous[sizeof kEndingSignals / sizeof kEndingSignals[0]];

void RemoveTempFiles(int signal) {
  for (Slot& slot : slots)
    if (slot.used.load(std::memory_order_acquire)) unlink(slot.path);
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

void InstallHandlersOnce() {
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

}  // namespace

bool RegisterTempFile(const std::string& path) {
  if (path.size() >= kLongestPath) return false;
  InstallHandlersOnce();
  for (Slot& slot : slots) {
    if (slot.used.load(std::memory_order_relaxed)) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.used.store(true, std::memory_order_release);
    return true;
  }
  return false;
}

void UnregisterTempFile(const std::string& path) {
  for (Slot& slot : slots)
    if (slot.used.load(std::memory_order_relaxed) && path == slot.path)
      slot.used.store(false, std::memory_order_release);
}

}  // namespace tavrinok
