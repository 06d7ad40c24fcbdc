// The run's message boxes on a terminal: warnings and the report of skipped
// lines on standard error, the information on its own stream, questions
// asked only of a real terminal.
#pragma once

#include <cstdio>

#include "cli/command_line.h"
#include "texts/run_texts.h"

namespace tavrinok::cli {

// kFileError: a file that could not be opened or created ended the run.
enum class Ending { kNone, kInformation, kWarning, kRefused, kFileError };

class TerminalBoxes final : public MessageBoxes {
 public:
  // `information` is standard output, unless that is one of the outputs.
  TerminalBoxes(Preset preset, std::FILE* input, bool inputIsTerminal, std::FILE* information)
      : preset_(preset),
        input_(input),
        inputIsTerminal_(inputIsTerminal),
        information_(information) {}

  void Warning(const std::string& text) override;
  Answer Confirmation(const std::string& text) override;
  void Information(const std::string& text) override;
  void Finished(const RunSummary& summary) override;
  std::string ReasonNote(const FileError& error) override;
  void Kept(const std::vector<std::string>& paths) override;
  Ending ending() const { return ending_; }

 private:
  Answer Ask();

  Preset preset_;
  std::FILE* input_;
  bool inputIsTerminal_;
  std::FILE* information_;
  Ending ending_ = Ending::kNone;
};

// y, yes, д or да in any case (ДА, Да), with blanks around; the reply is
// UTF-8, as ReadReply gives it whatever the console's code page.
bool IsYes(const std::string& reply);

}  // namespace tavrinok::cli
