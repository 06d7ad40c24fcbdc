// The desktop services the window handlers use, whatever draws the windows;
// tests drive the handlers with fakes of them.
#pragma once

#include <string>

#include "texts/run_texts.h"

namespace tavrinok::ui {

// The run's three boxes plus the general error report for uncaught errors.
class MessageService : public MessageBoxes {
 public:
  // Shows `message` as given (see ErrorReportText).
  virtual void ErrorReport(const std::string& message) = 0;
};

class Registry {
 public:
  virtual ~Registry() = default;
  // The command that opens html files, e.g. "\"/usr/bin/xdg-open\" \"%1\"";
  // empty when there is none.
  virtual std::string HtmlFileOpenCommand() = 0;
};

class Shell {
 public:
  virtual ~Shell() = default;
  // Starts `program` with `parameters` as its one argument; failure is ignored.
  virtual void Start(const std::string& program, const std::string& parameters) = 0;
};

}  // namespace tavrinok::ui
