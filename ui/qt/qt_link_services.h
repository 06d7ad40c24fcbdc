// The html-file open command and the program start behind the web link.
#pragma once

#include "ui/qt/platform.h"

namespace tavrinok::ui {

// Answers with the freedesktop URL opener found on PATH, quoted the way a
// browser's path is in an html-file open command.
class QtRegistry final : public Registry {
 public:
  std::string HtmlFileOpenCommand() override;
};

// Starts the program directly (no shell), detached.
class QtShell final : public Shell {
 public:
  void Start(const std::string& program, const std::string& parameters) override;
};

}  // namespace tavrinok::ui
