// Between the list of temporary files and each system's way of hearing that
// the process is being ended.
#pragma once

namespace tavrinok::temp_cleanup {

// Per system; called at every registration, acts only the first time.
void InstallEndingHandlersOnce();

// For the handlers: only reads memory and removes files, so it may run in a
// signal handler or on the thread of a console event.
void RemoveRegisteredTempFiles();

// Per system: unlink(), or DeleteFileA().
void RemoveFileNow(const char* path);

}  // namespace tavrinok::temp_cleanup
