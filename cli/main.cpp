// tavrinok-convert: the table conversion for scripts and batch use.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>

#include "cli/command_line.h"
#include "cli/terminal_boxes.h"
#include "conversion/file_layer.h"
#include "conversion/text_rules.h"

namespace {

constexpr int kDone = 0;
constexpr int kWarning = 1;
constexpr int kRefused = 2;
constexpr int kFileError = 3;
constexpr int kUsage = 64;

char LocaleDecimalSeparator() {
  std::setlocale(LC_ALL, "");
  const char* radix = nl_langinfo(RADIXCHAR);
  return radix != nullptr && radix[0] != '\0' ? radix[0] : '.';
}

int Convert(const tavrinok::cli::ConvertRequest& request) {
  using namespace tavrinok;
  SetDecimalSeparator(request.decimalSeparator ? *request.decimalSeparator
                                               : LocaleDecimalSeparator());
  cli::TerminalBoxes boxes(request.answer, stdin, isatty(STDIN_FILENO) == 1);
  try {
    ConvertTable(request.paths, boxes, request.options);
  } catch (const FileError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return kFileError;
  }
  switch (boxes.ending()) {
    case cli::Ending::kWarning:
      return kWarning;
    case cli::Ending::kRefused:
      return kRefused;
    default:
      return kDone;
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tavrinok::cli;
  const Command command = ParseCommandLine({argv + 1, argv + argc});
  if (const auto* error = std::get_if<UsageError>(&command)) {
    std::fprintf(stderr, "tavrinok-convert: %s\n%s", error->message.c_str(), kUsageText);
    return kUsage;
  }
  if (std::holds_alternative<ShowHelp>(command)) {
    std::fputs(kUsageText, stdout);
    return kDone;
  }
  if (std::holds_alternative<ShowVersion>(command)) {
    std::puts("tavrinok-convert " TAVRINOK_VERSION);
    return kDone;
  }
  return Convert(std::get<ConvertRequest>(command));
}
