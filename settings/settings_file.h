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
  // The file was there and read as settings: it has their first line or
  // one of their keys. One that did not is someone else's and is not saved over.
  bool found = false;
  bool recognised = true;
};

struct SavedPaths {
  std::string source;
  std::string waypoints;
  std::string tracks;
};

// A missing file gives no values; read errors leave as FileError, and so
// does a file larger than kLargestSettings, which no settings file is.
constexpr std::uint64_t kLargestSettings = 1024 * 1024;
LoadedSettings LoadSettings(const std::string& iniFileName);

// Writes the file anew, in the form SettingsBytes gives, never through a
// link; write errors leave as FileError. Run as root in another user's
// folder, the file is that user's.
void SaveSettings(const std::string& iniFileName, const SavedPaths& paths);

}  // namespace tavrinok
