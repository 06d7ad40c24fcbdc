// Where the settings file lives.
#pragma once

#include <string>
#include <string_view>

namespace tavrinok {

// The settings file stays beside the executable (IniFileName) when that file
// exists or its folder is writable; otherwise, as for a program installed
// into a system folder, it is "tavrinok/tavrinok.ini" in the user's
// configuration folder: $XDG_CONFIG_HOME, or $HOME/.config when that is unset
// or not absolute. Without either it stays beside the executable.
std::string ChooseIniFileName(const std::string& besideExecutable, bool besideUsable,
                              std::string_view configHome, std::string_view home);

// The rule above with this process's file system and environment.
std::string LocateIniFile(const std::string& executablePath);

// Creates the folders above the settings file that are missing, so that the
// first save in the configuration folder can succeed; a failure shows when
// the file itself is written.
void CreateIniFolder(const std::string& iniFileName);

}  // namespace tavrinok
