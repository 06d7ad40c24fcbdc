// The general error report for the settings file: the file error's own text,
// then a line naming the settings file and the reason in words.
#pragma once

#include <string>

#include "conversion/files/file_layer.h"

namespace tavrinok::ui {

enum class SettingsStep { kRead, kWrite, kCreateFolder };

// E.g. "File access denied.\nФайл настроек /h/.config/tavrinok/tavrinok.ini
// не записан: папка /h/.config/tavrinok не создаётся (нет доступа ...)."
std::string SettingsErrorText(const FileError& error, SettingsStep step,
                              const std::string& iniFileName);

}  // namespace tavrinok::ui
