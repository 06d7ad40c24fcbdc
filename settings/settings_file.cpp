/*
 * Reads and writes the settings file kept beside the executable as KEY = value lines, after the
 * text has gone through the settings text decoding. A file counts as recognised by its first line,
 * by any known key, or by having no text at all. Saving writes only the three paths.
 */
#include "settings/settings_file.h"

#include <new>
#include <string_view>
#include <utility>

#include "conversion/files/file_layer.h"
#include "conversion/sources/line_reader.h"
#include "conversion/text/text_rules.h"
#include "settings/settings_location.h"
#include "settings/settings_text.h"

namespace tavrinok {

std::string IniFileName(const std::string& executablePath) {
  const auto slash = executablePath.rfind('/');
  const auto nameStart = slash == std::string::npos ? 0 : slash + 1;
  const auto dot = executablePath.rfind('.');
  // A dot counts as an extension only inside the last path component. "/a.d/run" gives
  // "/a.d/run.ini", and "/x/t.exe" gives "/x/t.ini".
  const bool hasExtension = dot != std::string::npos && dot >= nameStart;
  return executablePath.substr(0, hasExtension ? dot : std::string::npos) + ".ini";
}

namespace {

constexpr std::string_view kFirstLine = "Tavrinok initialisation file";

// False for a key the settings do not have.
bool Apply(std::string_view key, std::string_view value, LoadedSettings& settings) {
  if (key == "IN") {
    settings.source = value;
  } else if (key == "OUTPOINTS") {
    settings.waypoints = value;
  } else if (key == "OUTTRACKS") {
    settings.tracks = value;
  } else if (key == "LEFT" || key == "TOP") {
    const std::optional<std::int32_t> number = ParseInteger(value);
    // A value that does not parse as a number keeps the old setting, yet the key still counts as
    // recognised.
    if (number) (key == "LEFT" ? settings.left : settings.top) = number;
  } else {
    return false;
  }
  return true;
}

// The decoded text, read by the line rules of the tables.
class TextSource final : public ByteSource {
 public:
  explicit TextSource(std::string text) : text_(std::move(text)) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t count = text_.copy(buffer, size, at_);
    at_ += count;
    return count;
  }

 private:
  std::string text_;
  std::size_t at_ = 0;
};

std::string ReadWhole(InputFile& file) {
  std::string bytes;
  char block[4096];
  while (const std::size_t got = file.Read(block, sizeof block)) bytes.append(block, got);
  return bytes;
}

// A missing file gives the settings as default-constructed. Later lines overwrite earlier ones for
// the same key.
LoadedSettings ReadSettings(const std::string& iniFileName) {
  LoadedSettings settings;
  if (!FileExists(iniFileName)) return settings;
  InputFile file(iniFileName);
  // The size is checked before any byte is read, so a huge file is never loaded.
  if (file.Size() > kLargestSettings) throw FileError(file_code::kTooLarge, iniFileName);
  TextSource text(SettingsText(ReadWhole(file)));
  file.Close();
  LineReader reader(text);
  std::string line;
  bool any = false;
  settings.found = true;
  settings.recognised = false;
  while (reader.ReadLine(line)) {
    any = any || !Trim(line).empty();
    const auto equals = line.find('=');
    const std::string_view view(line);
    if (equals == std::string::npos) {
      settings.recognised |= Trim(view) == kFirstLine;
      continue;
    }
    // Keys are trimmed and upper-cased, so "  left=5" works. Unknown keys leave recognised as it
    // was, and they are skipped.
    settings.recognised |=
        Apply(UpperCase(Trim(view.substr(0, equals))), Trim(view.substr(equals + 1)), settings);
  }
  // An empty file is nobody's text.
  settings.recognised |= !any;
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
  // LEFT and TOP are never written, so a save leaves no window position in the file.
  const std::string bytes = SettingsBytes(std::string(kFirstLine) + "\r\n\r\nIN = " + paths.source +
                                          "\r\nOUTPOINTS = " + paths.waypoints +
                                          "\r\nOUTTRACKS = " + paths.tracks + "\r\n");
  // Only ever a file: a FIFO or a device would block or swallow the paths.
  OutputFile file(iniFileName, OutputFile::Streams::kRefused);
  file.Write(bytes);
  file.Finish();
  file.Commit();
  // Runs only after Commit has returned.
  GiveToFolderOwner(iniFileName);
}

}  // namespace tavrinok
