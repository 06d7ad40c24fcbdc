// Where the settings file lives on Windows: beside the executable when that
// file exists or its folder is writable, as for a program unpacked from the
// zip or installed for one user; for a program in Program Files, and where
// the folder cannot be written, %APPDATA%\Tavrinok\tavrinok.ini. Paths are
// UTF-8.
#include <shlobj.h>
#include <windows.h>

#include <string>

#include "conversion/files/file_layer.h"
#include "conversion/files/folded_names.h"
#include "conversion/files/wide_path_win32.h"
#include "settings/settings_file.h"
#include "settings/settings_location.h"

namespace tavrinok {
namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Only creating a file tells: the folder's attributes say nothing of its
// permissions. The name is the process's own, so that a copy started at the
// same moment, probing too, does not send this one elsewhere.
bool FolderIsWritable(const std::string& folder) {
  const std::wstring probe =
      Widen(folder + "\\tavrinok-write-test-" + std::to_string(GetCurrentProcessId()) + ".tmp");
  const HANDLE handle = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

// Program Files is writable to an elevated run, such as the one the
// installer's finish page starts, but a file left there could not be written
// by every later, normal run.
bool InProgramFiles(const std::string& folder) {
  for (const KNOWNFOLDERID& known :
       {FOLDERID_ProgramFiles, FOLDERID_ProgramFilesX86, FOLDERID_ProgramFilesX64}) {
    wchar_t* path = nullptr;
    bool inside = false;
    if (SUCCEEDED(SHGetKnownFolderPath(known, 0, nullptr, &path))) {
      const std::string programs = Narrow(path) + "\\";
      inside = folder.size() >= programs.size() &&
               FoldedEqual(folder.substr(0, programs.size()), programs);
    }
    CoTaskMemFree(path);
    if (inside) return true;
  }
  return false;
}

std::string UserFolder() {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetEnvironmentVariableW(L"APPDATA", folder, MAX_PATH + 1);
  return length > 0 && length <= MAX_PATH ? Narrow({folder, length}) : std::string();
}

}  // namespace

std::string LocateIniFile(const std::string& executablePath) {
  const std::string beside = IniFileName(executablePath);
  const std::string folder = FolderOf(beside);
  if (!InProgramFiles(folder + "\\") && (FileExists(beside) || FolderIsWritable(folder)))
    return beside;
  const std::string user = UserFolder();
  return user.empty() ? beside : user + "\\Tavrinok\\tavrinok.ini";
}

void CreateIniFolder(const std::string& iniFileName) {
  const std::string folder = FolderOf(iniFileName);
  if (CreateDirectoryW(Widen(folder).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
    return;
  throw FileError(static_cast<int>(GetLastError()), folder);
}

// A new file takes its folder's inherited security here.
void GiveToFolderOwner(const std::string&) {}

}  // namespace tavrinok
