// The list of temporary files to remove when the process is ended. The
// removal runs on a thread of its own (the signal thread, or the console
// event's), never inside a signal handler, so a plain lock guards the list.
#include "conversion/files/temp_cleanup.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "conversion/files/temp_cleanup_handlers.h"

namespace tavrinok {
namespace {

std::mutex listLock;
std::vector<std::string>& Registered() {
  static std::vector<std::string> paths;
  return paths;
}

}  // namespace

void temp_cleanup::RemoveRegisteredTempFiles() {
  const std::lock_guard lock(listLock);
  for (const std::string& path : Registered()) RemoveFileNow(path.c_str());
  Registered().clear();
}

void RegisterTempFile(const std::string& path) {
  temp_cleanup::InstallEndingHandlersOnce();
  const std::lock_guard lock(listLock);
  Registered().push_back(path);
}

void UnregisterTempFile(const std::string& path) {
  const std::lock_guard lock(listLock);
  auto& paths = Registered();
  paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
}

}  // namespace tavrinok
