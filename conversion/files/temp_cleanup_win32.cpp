// On Windows, Ctrl+C, Ctrl+Break, closing the console, logging off and
// shutting down reach a console program as console control events, on a
// thread of their own while the run goes on. The handler waits for a rename
// under way, removes the temporary files and ends the process at once, with
// the status the system's own handler gives, so that the run cannot go on
// with files that are gone. TerminateProcess and crashes leave the files, as
// SIGKILL does elsewhere; no later run touches them.
#include <windows.h>

#include <iterator>

#include "conversion/files/temp_cleanup.h"
#include "conversion/files/temp_cleanup_handlers.h"

namespace tavrinok {
namespace {

// Held while an output is put in place; the run holds it across all its
// outputs, so it may be taken again by the same thread.
struct RenameLock {
  RenameLock() { InitializeCriticalSection(&section); }
  CRITICAL_SECTION section;
};
CRITICAL_SECTION& Renaming() {
  static RenameLock lock;
  return lock.section;
}

BOOL WINAPI RemoveTempFilesAndEnd(DWORD) {
  // Never released: the process ends here.
  EnterCriticalSection(&Renaming());
  temp_cleanup::RemoveRegisteredTempFiles();
  TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  return TRUE;
}

}  // namespace

void temp_cleanup::RemoveFileNow(const char* path) {
  // On the handler's thread while the run may hold the heap: no allocation.
  static wchar_t wide[32768];
  if (MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, static_cast<int>(std::size(wide))) == 0)
    return;
  // The writer shares deletion, so the file goes once its handle closes.
  DeleteFileW(wide);
}

void temp_cleanup::InstallEndingHandlersOnce() {
  static const bool installed = SetConsoleCtrlHandler(RemoveTempFilesAndEnd, TRUE) != 0;
  (void)installed;
}

void TakeEndingSignals() {
  temp_cleanup::InstallEndingHandlersOnce();
}

EndingDeferred::EndingDeferred() {
  EnterCriticalSection(&Renaming());
}

EndingDeferred::~EndingDeferred() {
  LeaveCriticalSection(&Renaming());
}

}  // namespace tavrinok
