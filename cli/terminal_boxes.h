// The run's message boxes on a terminal: warnings on standard error, the
// information on standard output, questions asked only of a real terminal.
#pragma once

#include <cstdio>

#include "cli/command_line.h"
#include "conversion/convert_table.h"

namespace tavrinok::cli {

enum class Ending { kNone, kInformation, kWarning, kRefused };

class TerminalBoxes final : public MessageBoxes {
 public:
  TerminalBoxes(Preset preset, std::FILE* input, bool inputIsTerminal)
      : preset_(preset), input_(input), inputIsTerminal_(inputIsTerminal) {}

  void Warning(const std::string& text) override;
  Answer Confirmation(const std::string& text) override;
  void Information(const std::string& text) override;
  Ending ending() const { return ending_; }

 private:
  Answer Ask();

  Preset preset_;
  std::FILE* input_;
  bool inputIsTerminal_;
  Ending ending_ = Ending::kNone;
};

bool IsYes(const std::string& reply);

}  // namespace tavrinok::cli
