// The open and save dialogs on Qt.
#pragma once

#include "ui/qt/platform.h"

namespace tavrinok::ui {

class QtFileDialogs final : public FileDialogs {
 public:
  std::optional<QString> Execute(const FileDialog& dialog) override;
};

}  // namespace tavrinok::ui
