#include "cli/terminal_boxes.h"

#include <string_view>

#include "cli/console.h"
#include "cli/skip_report.h"
#include "conversion/text_rules.h"

namespace tavrinok::cli {
namespace {

// Lower case for ASCII and for the UTF-8 Cyrillic capitals А to Я.
std::string LowerCase(std::string_view text) {
  std::string lower;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (byte == 0xD0 && next >= 0x90 && next <= 0xAF) {
      // U+0410..U+042F become U+0430..U+044F.
      lower += next < 0xA0 ? '\xD0' : '\xD1';
      lower += static_cast<char>(next < 0xA0 ? next + 0x20 : next - 0x20);
      ++i;
    } else {
      lower += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
    }
  }
  return lower;
}

}  // namespace

bool IsYes(const std::string& reply) {
  const std::string answer = LowerCase(Trim(reply));
  return answer == "y" || answer == "yes" || answer == "д" || answer == "да";
}

void TerminalBoxes::Warning(const std::string& text) {
  Print(stderr, text + "\n");
  ending_ = Ending::kWarning;
}

void TerminalBoxes::Information(const std::string& text) {
  Print(information_, text + "\n");
  ending_ = Ending::kInformation;
}

void TerminalBoxes::Finished(const RunSummary& summary) {
  const std::string unwritten = UnwrittenFileNote(summary);
  Print(stderr, SkipReport(summary) + (unwritten.empty() ? "" : unwritten + "\n"));
}

Answer TerminalBoxes::Confirmation(const std::string& text) {
  Answer answer = Answer::kNo;
  if (preset_ != Preset::kAsk) {
    answer = preset_ == Preset::kYes ? Answer::kYes : Answer::kNo;
  } else if (!inputIsTerminal_) {
    // Nobody to ask: never replace a file unasked.
    Print(stderr, text + "\n");
  } else {
    Print(stderr, text + " [y/N] ");
    std::fflush(stderr);
    answer = Ask();
  }
  if (answer == Answer::kNo) ending_ = Ending::kRefused;
  return answer;
}

Answer TerminalBoxes::Ask() {
  return IsYes(ReadReply(input_)) ? Answer::kYes : Answer::kNo;
}

}  // namespace tavrinok::cli
