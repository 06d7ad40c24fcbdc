// The settings file next to the executable: the three paths of the main
// window, and a window position that is read but never written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavrinok {

// The executable's path with the extension of its file name replaced by
// ".ini" (appended when the name has none).
std::string IniFileName(const std::string& executablePath);

struct LoadedSettings {
  std::optional<std::string> source;
  std::optional<std::string> waypoints;
  std::optional<std::string> tracks;
  std::optional<std::int32_t> left;
  std::optional<std::int32_t> top;
};

struct SavedPaths {
  std::string source;
  std::string waypoints;
  std::string tracks;
};

// A missing file gives no values; read errors leave as FileError.
LoadedSettings LoadSettings(const std::string& iniFileName);

// Writes the file anew; write errors leave as FileError, and a path the
// file cannot hold (see SettingsBytes) leaves before anything is written.
void SaveSettings(const std::string& iniFileName, const SavedPaths& paths);

}  // namespace tavrinok
