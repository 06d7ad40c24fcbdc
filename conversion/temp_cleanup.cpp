// The list of temporary files to remove when the process is ended.
#include "conversion/temp_cleanup.h"

#include <atomic>
#include <cstring>

#include "conversion/temp_cleanup_handlers.h"

namespace tavrinok {
namespace {

// Two outputs of a run and the settings file, with room to spare. Fixed
// buffers, because the handler may only read memory and remove files.
constexpr int kSlots = 4;
constexpr std::size_t kLongestPath = 4096;

struct Slot {
  std::atomic<bool> used{false};
  char path[kLongestPath];
};
Slot slots[kSlots];

}  // namespace

void temp_cleanup::RemoveRegisteredTempFiles() {
  for (Slot& slot : slots)
    if (slot.used.load(std::memory_order_acquire)) RemoveFileNow(slot.path);
}

bool RegisterTempFile(const std::string& path) {
  if (path.size() >= kLongestPath) return false;
  temp_cleanup::InstallEndingHandlersOnce();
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
