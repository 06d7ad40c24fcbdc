// Recording stand-ins for the desktop services the windows use.
#pragma once

#include <QApplication>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/qt/platform.h"
#include "ui/qt/qt_window_frames.h"

namespace tavrinok::ui::testing {

struct BoxCall {
  std::string kind;  // "warning", "confirmation", "information", "error"
  std::string text;
  bool busyPointer;  // the override cursor was set while the box was up
};

class FakeMessages final : public MessageService {
 public:
  void Warning(const std::string& text) override { Record("warning", text); }
  Answer Confirmation(const std::string& text) override {
    Record("confirmation", text);
    if (answers.empty()) return Answer::kYes;
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void Information(const std::string& text) override { Record("information", text); }
  void ErrorReport(const std::string& message) override {
    if (onErrorReport) onErrorReport();
    Record("error", message);
  }

  std::vector<BoxCall> calls;
  std::deque<Answer> answers;
  std::function<void()> onErrorReport;

 private:
  void Record(const char* kind, const std::string& text) {
    calls.push_back({kind, text, QApplication::overrideCursor() != nullptr});
  }
};

class FakeDialogs final : public FileDialogs {
 public:
  std::optional<QString> Execute(const FileDialog& dialog) override {
    seen.push_back(dialog);
    if (replies.empty()) return std::nullopt;
    const std::optional<QString> reply = replies.front();
    replies.pop_front();
    return reply;
  }

  std::vector<FileDialog> seen;
  std::deque<std::optional<QString>> replies;
};

class FakeRegistry final : public Registry {
 public:
  std::string HtmlFileOpenCommand() override { return value; }

  std::string value;
};

class FakeShell final : public Shell {
 public:
  struct Launch {
    std::string program;
    std::string parameters;
  };
  void Start(const std::string& program, const std::string& parameters) override {
    launches.push_back({program, parameters});
  }

  std::vector<Launch> launches;
};

struct FakePlatform {
  FakeMessages messages;
  FakeDialogs dialogs;
  FakeRegistry registry;
  FakeShell shell;
  // Offscreen windows have a frame Qt knows before they are shown
  // (offscreen.json); the X11 request is tested on real window managers.
  QtWindowFrames frames;
  Platform platform() { return {messages, dialogs, registry, shell, frames}; }
};

}  // namespace tavrinok::ui::testing
