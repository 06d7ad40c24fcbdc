// Between the list of temporary files and each system's way of hearing that
// the process is being ended.
#pragma once

namespace tavrinok::temp_cleanup {

// Per system; called at every registration, acts only the first time.
void InstallEndingHandlersOnce();

// For the ending thread: removes every registered file.
void RemoveRegisteredTempFiles();

// Per system: unlink(), or DeleteFileA().
void RemoveFileNow(const char* path);

}  // namespace tavrinok::temp_cleanup
