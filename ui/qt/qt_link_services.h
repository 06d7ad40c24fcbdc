// The html-file open command and the program start behind the web link.
#pragma once

#include <QObject>

#include "ui/qt/platform.h"

namespace tavrinok::ui {

// Answers with the freedesktop URL opener, quoted the way a browser's path
// is in an html-file open command: the one found on PATH, or its bare name
// when there is none, so that the start fails and says so.
class QtRegistry final : public Registry {
 public:
  std::string HtmlFileOpenCommand() override;
};

// Starts the program directly (no shell) with its output discarded, so the
// console stays silent; when it cannot start, or ends reporting a failure
// (an opener that found no browser), a warning says so. An opener still
// running when the program ends is stopped, the browser it started is not.
class QtShell final : public Shell {
 public:
  explicit QtShell(MessageBoxes& boxes) : boxes_(boxes) {}
  ~QtShell() override;
  QtShell(const QtShell&) = delete;
  QtShell& operator=(const QtShell&) = delete;
  void Start(const std::string& program, const std::string& parameters) override;

 private:
  MessageBoxes& boxes_;
  QObject starts_;  // the running starts
};

// The warning when the web page could not be opened.
std::string NoBrowserText(const std::string& address);

}  // namespace tavrinok::ui
