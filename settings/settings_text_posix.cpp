/*
 * On POSIX the file's bytes and the program's text are the same, unchanged both ways.
 */
#include "settings/settings_text.h"

namespace tavrinok {

std::string SettingsText(std::string_view fileBytes) {
  return std::string(fileBytes);
}

std::string SettingsBytes(const std::string& text) {
  return text;
}

}  // namespace tavrinok
