#include "cli/terminal_boxes.h"

#include "cli/error_words.h"
#include "cli/skip_report.h"
#include "conversion/folded_names.h"
#include "conversion/text_rules.h"

namespace tavrinok::cli {

bool IsYes(const std::string& reply) {
  const std::string answer(Trim(reply));
  for (const char* yes : {"y", "yes", "д", "да"})
    if (FoldedEqual(answer, yes)) return true;
  return false;
}

void TerminalBoxes::Warning(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  ending_ = Ending::kWarning;
}

void TerminalBoxes::Information(const std::string& text) {
  std::fprintf(information_, "%s\n", text.c_str());
  ending_ = Ending::kInformation;
}

void TerminalBoxes::Finished(const RunSummary& summary) {
  std::fputs(SkipReport(summary).c_str(), stderr);
}

std::string TerminalBoxes::ReasonNote(const FileError& error) {
  return " (" + ReasonWords(error) + ")";
}

void TerminalBoxes::Kept(const std::vector<std::string>& paths) {
  for (const std::string& path : paths)
    std::fprintf(stderr, "Файл %s оставлен как был.\n", path.c_str());
}

Answer TerminalBoxes::Confirmation(const std::string& text) {
  Answer answer = Answer::kNo;
  if (preset_ != Preset::kAsk) {
    answer = preset_ == Preset::kYes ? Answer::kYes : Answer::kNo;
  } else if (!inputIsTerminal_) {
    // Nobody to ask: never replace a file unasked.
    std::fprintf(stderr, "%s\n", text.c_str());
  } else {
    std::fprintf(stderr, "%s [y/N] ", text.c_str());
    std::fflush(stderr);
    answer = Ask();
  }
  if (answer == Answer::kNo) ending_ = Ending::kRefused;
  return answer;
}

Answer TerminalBoxes::Ask() {
  std::string reply;
  for (int c; (c = std::fgetc(input_)) != EOF && c != '\n';) reply += static_cast<char>(c);
  return IsYes(reply) ? Answer::kYes : Answer::kNo;
}

}  // namespace tavrinok::cli
