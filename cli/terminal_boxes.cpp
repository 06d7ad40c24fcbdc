#include "cli/terminal_boxes.h"

#include <string_view>

#include "conversion/text_rules.h"

namespace tavrinok::cli {

bool IsYes(const std::string& reply) {
  const std::string answer = UpperCase(Trim(reply));
  return answer == "Y" || answer == "YES" || answer == "д" || answer == "да" || answer == "Д" ||
         answer == "ДА" || answer == "Да";
}

void TerminalBoxes::Warning(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  ending_ = Ending::kWarning;
}

void TerminalBoxes::Information(const std::string& text) {
  std::fprintf(stdout, "%s\n", text.c_str());
  ending_ = Ending::kInformation;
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
