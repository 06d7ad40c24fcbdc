// On Windows, Ctrl+C, Ctrl+Break, closing the console, logging off and
// shutting down reach a console program as console control events, on a
// thread of their own while the run goes on. The handler waits for a rename
// under way, removes the temporary files and ends the process at once, with
// the status the system's own handler gives, so that the run cannot go on
// with files that are gone. TerminateProcess and crashes leave the files, as
// SIGKILL does elsewhere; the next run takes them over.
#include <windows.h>

#include "conversion/temp_cleanup.h"
#include "conversion/temp_cleanup_handlers.h"

namespace tavrinok {
namespace {

SRWLOCK renaming = SRWLOCK_INIT;

BOOL WINAPI RemoveTempFilesAndEnd(DWORD) {
  // Never released: the process ends here.
  AcquireSRWLockExclusive(&renaming);
  temp_cleanup::RemoveRegisteredTempFiles();
  TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  return TRUE;
}

}  // namespace

void temp_cleanup::RemoveFileNow(const char* path) {
  // The writer shares deletion, so the file goes once its handle closes.
  DeleteFileA(path);
}

void temp_cleanup::InstallEndingHandlersOnce() {
  static const bool installed = SetConsoleCtrlHandler(RemoveTempFilesAndEnd, TRUE) != 0;
  (void)installed;
}

bool RenameIntoPlace(const std::string& temp, const std::string& target) {
  AcquireSRWLockExclusive(&renaming);
  const bool moved = MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  const DWORD error = GetLastError();
  if (moved) UnregisterTempFile(temp);
  ReleaseSRWLockExclusive(&renaming);
  SetLastError(error);
  return moved;
}

}  // namespace tavrinok
