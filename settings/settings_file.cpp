#include "settings/settings_file.h"

#include <new>
#include <string_view>

#include "conversion/file_layer.h"
#include "conversion/line_reader.h"
#include "conversion/text_rules.h"

namespace tavrinok {

std::string IniFileName(const std::string& executablePath) {
  const auto slash = executablePath.rfind('/');
  const auto nameStart = slash == std::string::npos ? 0 : slash + 1;
  const auto dot = executablePath.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot >= nameStart;
  return executablePath.substr(0, hasExtension ? dot : std::string::npos) + ".ini";
}

namespace {

void Apply(std::string_view key, std::string_view value, LoadedSettings& settings) {
  if (key == "IN") {
    settings.source = value;
  } else if (key == "OUTPOINTS") {
    settings.waypoints = value;
  } else if (key == "OUTTRACKS") {
    settings.tracks = value;
  } else if (key == "LEFT" || key == "TOP") {
    const std::optional<std::int32_t> number = ParseInteger(value);
    if (number) (key == "LEFT" ? settings.left : settings.top) = number;
  }
}

LoadedSettings ReadSettings(const std::string& iniFileName) {
  LoadedSettings settings;
  if (!FileExists(iniFileName)) return settings;
  InputFile file(iniFileName);
  LineReader reader(file);
  std::string line;
  while (reader.ReadLine(line)) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string_view text(line);
    Apply(UpperCase(Trim(text.substr(0, equals))), Trim(text.substr(equals + 1)), settings);
  }
  file.Close();
  return settings;
}

}  // namespace

LoadedSettings LoadSettings(const std::string& iniFileName) {
  try {
    return ReadSettings(iniFileName);
  } catch (const std::bad_alloc&) {
    throw FileError(file_code::kOutOfMemory, iniFileName);
  }
}

void SaveSettings(const std::string& iniFileName, const SavedPaths& paths) {
  // Only ever a file: a FIFO or a device would block or swallow the paths.
  OutputFile file(iniFileName, OutputFile::Streams::kRefused);
  file.Write("Tavrinok initialisation file\r\n\r\n");
  file.Write("IN = " + paths.source + "\r\n");
  file.Write("OUTPOINTS = " + paths.waypoints + "\r\n");
  file.Write("OUTTRACKS = " + paths.tracks + "\r\n");
  file.Finish();
  file.Commit();
}

}  // namespace tavrinok
