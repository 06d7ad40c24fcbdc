// Where the settings file lives.
#pragma once

#include <string>
#include <string_view>

namespace tavrinok {

// An installed program keeps its settings in the user's configuration
// folder: "tavrinok/tavrinok.ini" under $XDG_CONFIG_HOME, or $HOME/.config
// when that is unset or not absolute. Any other program keeps them beside
// the executable (IniFileName) when that file exists or its folder is
// writable, and in the configuration folder otherwise. Without a
// configuration folder they stay beside the executable.
std::string ChooseIniFileName(const std::string& besideExecutable, bool installed,
                              bool besideUsable, std::string_view configHome,
                              std::string_view home);

// True when the executable lies in one of `binFolders` (separated by ':'),
// links resolved: those the programs are installed into.
bool InstalledIn(const std::string& executablePath, std::string_view binFolders);

// The rule above with this process's file system and environment; installed
// means in the configured install prefix's bindir or the package's /usr/bin.
// On Windows: beside the executable when that file exists or its folder is
// writable, else %APPDATA%\Tavrinok\tavrinok.ini (settings_location_win32.cpp).
std::string LocateIniFile(const std::string& executablePath);

// Creates the folders above the settings file that are missing, so that the
// first save in the configuration folder can succeed; a folder that cannot
// be created leaves as FileError with its path.
void CreateIniFolder(const std::string& iniFileName);

// Run as root, a file or folder made in a folder of another user's (root's
// run with the user's HOME, as sudo -E leaves it) goes to that folder's
// owner, whose own runs must still be able to save there. A link is not
// followed; elsewhere, and on Windows, nothing changes.
void GiveToFolderOwner(const std::string& path);

}  // namespace tavrinok
