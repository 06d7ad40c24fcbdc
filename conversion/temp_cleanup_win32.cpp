// On Windows, Ctrl+C, Ctrl+Break, closing the console, logging off and
// shutting down reach a console program as console control events, on a
// thread of their own. The files are removed there, and the next handler
// (finally the system's, which ends the process) is left to act.
// TerminateProcess and crashes leave the files, as SIGKILL does elsewhere;
// the next run takes them over.
#include <windows.h>

#include "conversion/temp_cleanup_handlers.h"

namespace tavrinok::temp_cleanup {
namespace {

BOOL WINAPI RemoveTempFiles(DWORD) {
  RemoveRegisteredTempFiles();
  return FALSE;
}

}  // namespace

void RemoveFileNow(const char* path) {
  // The writer shares deletion, so the file goes once its handle closes.
  DeleteFileA(path);
}

void InstallEndingHandlersOnce() {
  static const bool installed = SetConsoleCtrlHandler(RemoveTempFiles, TRUE) != 0;
  (void)installed;
}

}  // namespace tavrinok::temp_cleanup
