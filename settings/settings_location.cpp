/*
 * Decides where the settings file lives on POSIX systems and prepares its folder. LocateIniFile
 * gathers the facts: the path beside the executable from IniFileName, whether the executable sits
 * in one of the install bin folders, whether that path is usable, and the configuration and home
 * folders. It hands them to ChooseIniFileName, which alone makes the choice. Before a save in a
 * new place, CreateIniFolder makes the missing folders and passes each one it made, top down, to
 * GiveToFolderOwner, which under root hands it to the owner of the folder above.
 */
#include "settings/settings_location.h"

#include <unistd.h>
#ifndef _WIN32
#include <pwd.h>
#endif
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "conversion/files/file_layer.h"
#include "settings/settings_file.h"

// Set for the builds that can be installed; see settings/CMakeLists.txt.
#ifndef TAVRINOK_INSTALLED_BINDIRS
#define TAVRINOK_INSTALLED_BINDIRS ""
#endif

namespace tavrinok {
namespace {

namespace fs = std::filesystem;

// An unset variable and an empty one both give an empty view, so callers test only for emptiness.
std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// $HOME, or the account's home folder when a session left it unset.
std::string_view HomeFolder() {
  const std::string_view home = Environment("HOME");
  if (!home.empty()) return home;
#ifdef _WIN32
  return {};
#else
  // Looks up the real user's account entry; a missing entry or home field gives an empty view,
  // which ChooseIniFileName treats like an unset HOME because it does not start with '/'.
  const passwd* account = getpwuid(getuid());
  return account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "";
#endif
}

// Always yields a usable folder name: "a.ini" gives ".", "/a.ini" gives "/", and "/x/a.ini" gives
// "/x". Because "." and "/" map to themselves, CreateIniFolder's upward walk can stop on them.
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

FileError FolderError(const std::error_code& error, const std::string& folder) {
#ifdef _WIN32
  return FileError(
      error == std::errc::permission_denied ? file_code::kAccessDenied : file_code::kInvalidName,
      folder);
#else
  // On POSIX the filesystem error's value is an errno number, so ErrnoError gets it with the
  // folder as both paths.
  return ErrnoError(error.value(), folder, folder);
#endif
}

}  // namespace

std::string ChooseIniFileName(const std::string& besideExecutable, bool installed,
                              bool besideUsable, std::string_view configHome,
                              std::string_view home) {
  // The order matters: an installed program skips the beside path even when that file exists. For
  // example, with installed set, an empty configHome and a home of "/home/u", the result is
  // "/home/u/.config/tavrinok/tavrinok.ini".
  if (besideUsable && !installed) return besideExecutable;
  if (configHome.starts_with('/')) return std::string(configHome) + "/tavrinok/tavrinok.ini";
  if (home.starts_with('/')) return std::string(home) + "/.config/tavrinok/tavrinok.ini";
  return besideExecutable;
}

bool InstalledIn(const std::string& executablePath, std::string_view binFolders) {
  const fs::path folder = FolderOf(executablePath);
  while (!binFolders.empty()) {
    const auto colon = binFolders.find(':');
    const std::string_view each = binFolders.substr(0, colon);
    std::error_code error;
    // Empty entries, from "::" or an empty list, are skipped. Called with an error_code,
    // equivalent returns false instead of throwing when either folder does not exist.
    if (!each.empty() && fs::equivalent(folder, fs::path(each), error)) return true;
    // Without a colon the whole rest is consumed and the loop ends. With "/usr/local/bin:/usr/bin"
    // and an executable in /usr/bin, the second entry matches.
    binFolders.remove_prefix(colon == std::string_view::npos ? binFolders.size() : colon + 1);
  }
  return false;
}

std::string LocateIniFile(const std::string& executablePath) {
  const std::string beside = IniFileName(executablePath);
  const bool installed = InstalledIn(executablePath, TAVRINOK_INSTALLED_BINDIRS);
  // The folder is checked with the real user's rights through access, and only when the file is
  // not there yet.
  const bool usable = FileExists(beside) || access(FolderOf(beside).c_str(), W_OK) == 0;
  return ChooseIniFileName(beside, installed, usable, Environment("XDG_CONFIG_HOME"), HomeFolder());
}

void CreateIniFolder(const std::string& iniFileName) {
  const std::string folder = FolderOf(iniFileName);
  std::vector<std::string> missing;
  std::error_code error;
  // Walks upward and collects the folders that do not exist, deepest first. symlink_status makes a
  // dangling link count as existing, so it is never recorded as made here.
  for (std::string at = folder; !fs::exists(fs::symlink_status(at, error)) && at != FolderOf(at);
       at = FolderOf(at))
    missing.push_back(at);
  fs::create_directories(folder, error);
  if (error) throw FolderError(error, folder);
  // Parents are handed over before children, so each new folder takes the owner its parent has
  // just been given. With /home/u owned by u and both .config and tavrinok new, .config goes to u,
  // then tavrinok, whose parent is now u's, goes to u as well.
  for (auto made = missing.rbegin(); made != missing.rend(); ++made) GiveToFolderOwner(*made);
}

void GiveToFolderOwner(const std::string& path) {
  struct stat folder, made;
  // Returns quietly when not root, when the parent cannot be read or is root's, or when the path
  // itself is not root's; lstat reads a link itself, not its target.
  if (geteuid() != 0 || stat(FolderOf(path).c_str(), &folder) != 0 || folder.st_uid == 0 ||
      lstat(path.c_str(), &made) != 0 || made.st_uid != 0)
    return;
  // lchown changes a link rather than what it points to; a failure leaves as ErrnoError with the
  // path.
  if (lchown(path.c_str(), folder.st_uid, folder.st_gid) != 0) throw ErrnoError(errno, path, path);
}

}  // namespace tavrinok
