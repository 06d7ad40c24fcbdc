/*
 * Composes the settings file's error report: the file error's text ending in a period, then a line
 * naming the settings file, whether reading or writing it failed, and the reason in words.
 */
#include "ui/logic/settings_errors.h"

#include "texts/error_words.h"
#include "ui/logic/window_rules.h"

namespace tavrinok::ui {

std::string SettingsErrorText(const FileError& error, SettingsStep step,
                              const std::string& iniFileName) {
  const std::string reason = FileErrorReason(error);
  std::string text = ErrorReportText(error.what()) + "\nФайл настроек " + iniFileName;
  switch (step) {
    case SettingsStep::kRead:
      return text + " не прочитан: " + reason + ".";
    case SettingsStep::kWrite:
      return text + " не записан: " + reason + ".";
    case SettingsStep::kCreateFolder:
      break;
  }
  // Here error.path() is the folder that could not be created, not the settings file.
  return text + " не записан: папка " + error.path() + " не создаётся (" + reason + ").";
}

}  // namespace tavrinok::ui
