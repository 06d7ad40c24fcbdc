// What the window handlers decide, free of any toolkit: the Qt windows and
// the Win32 windows both draw controls and forward their events here.
#pragma once

#include <exception>
#include <string>

#include "texts/run_texts.h"
#include "ui/logic/desktop_services.h"

namespace tavrinok::ui {

// The usage text, lines separated by "\n".
extern const char* const kHelpText;

// FillOutputNames: the waypoint and track file names for a source file; the
// part after the last dot of the whole path gives way to "wpt" and "plt".
struct OutputNames {
  std::string waypoints;
  std::string tracks;
};
OutputNames OutputNamesFor(const std::string& source);

// The browser's path in the registry's command for html files: what stands
// between its first two double quotes (the whole value without a quote,
// nothing after a lone one).
std::string BrowserProgram(std::string command);

// Label4Click: starts the browser the registry names for html files with
// the web page's address; with no program named, the start is asked with an
// empty one, which the shell turns into the user's default browser.
void OpenWebPage(Registry& registry, Shell& shell, const std::string& address);

// The general error report's text: the message with a period added when its
// last byte sorts above one.
std::string ErrorReportText(const std::string& message);

// Runs a handler; an error leaving it is reported and the program goes on.
template <typename Handler>
void Guarded(MessageService& messages, Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    messages.ErrorReport(ErrorReportText(error.what()));
  }
}

// The application title from the executable's file name (no folder): cut at
// its first dot; lower-casing the rest is the system's and left to the caller.
std::string TitleStem(const std::string& fileName);

// The sample table shipped beside the executable, written with `separator`
// (points-comma.txt for a comma, else points.txt).
std::string SampleTableFor(const std::string& executablePath, char separator);

// Centring rule: half the free space each way, rounded down, never negative.
struct Position {
  int left;
  int top;
};
Position CentredPosition(int desktopWidth, int desktopHeight, int outerWidth, int outerHeight);

// Passes the run's boxes on, and adds to the closing message (the information
// or the no-points warning) the file that was not written and the lines that
// were skipped, so that no point goes
// missing unnoticed.
class NotingBoxes : public MessageBoxes {
 public:
  explicit NotingBoxes(MessageBoxes& boxes) : boxes_(boxes) {}
  void Warning(const std::string& text) override { boxes_.Warning(WithNote(text)); }
  Answer Confirmation(const std::string& text) override { return boxes_.Confirmation(text); }
  void Information(const std::string& text) override;
  void Finished(const RunSummary& summary) override {
    unwritten_ = UnwrittenFileNote(summary);
    note_ = ClosingNote(summary);
  }
  std::string ReasonNote(const FileError& error) override;

 private:
  std::string WithNote(const std::string& text) const;

  MessageBoxes& boxes_;
  std::string unwritten_;
  std::string note_;
};

}  // namespace tavrinok::ui
