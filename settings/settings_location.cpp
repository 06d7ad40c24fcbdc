#include "settings/settings_location.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "conversion/file_layer.h"
#include "settings/settings_file.h"

namespace tavrinok {
namespace {

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string ChooseIniFileName(const std::string& besideExecutable, bool besideUsable,
                              std::string_view configHome, std::string_view home) {
  if (besideUsable) return besideExecutable;
  if (configHome.starts_with('/')) return std::string(configHome) + "/tavrinok/tavrinok.ini";
  if (home.starts_with('/')) return std::string(home) + "/.config/tavrinok/tavrinok.ini";
  return besideExecutable;
}

std::string LocateIniFile(const std::string& executablePath) {
  const std::string beside = IniFileName(executablePath);
  const bool usable = FileExists(beside) || access(FolderOf(beside).c_str(), W_OK) == 0;
  return ChooseIniFileName(beside, usable, Environment("XDG_CONFIG_HOME"), Environment("HOME"));
}

void CreateIniFolder(const std::string& iniFileName) {
  std::error_code ignored;
  std::filesystem::create_directories(FolderOf(iniFileName), ignored);
}

}  // namespace tavrinok
