// tavrinok-convert: the table conversion for scripts and batch use.
#include <cstdio>
#include <new>

#include "cli/command_line.h"
#include "cli/error_words.h"
#include "cli/stream_error.h"
#include "cli/system.h"
#include "cli/terminal_boxes.h"
#include "conversion/file_layer.h"
#include "conversion/temp_cleanup.h"
#include "conversion/text_rules.h"

namespace {

constexpr int kDone = 0;
constexpr int kWarning = 1;
constexpr int kRefused = 2;
constexpr int kFileError = 3;
constexpr int kUsage = 64;

// When standard output is one of the outputs (/dev/stdout, or a redirection
// into the same file), the closing message must not land in the data.
bool StandardOutputIsAnOutput(const tavrinok::ConversionPaths& paths) {
  const auto identity = tavrinok::IdentifyStandardOutput();
  if (!identity) return false;
  for (const std::string* path : {&paths.waypoints, &paths.tracks}) {
    const auto named = tavrinok::IdentifyPath(*path);
    if (named && named->missingName.empty() && named->file == *identity) return true;
  }
  return false;
}

int Convert(const tavrinok::cli::ConvertRequest& request) {
  using namespace tavrinok;
  SetDecimalSeparator(request.decimalSeparator ? *request.decimalSeparator
                                               : cli::LocaleDecimalSeparator());
  std::FILE* information = StandardOutputIsAnOutput(request.paths) ? stderr : stdout;
  cli::TerminalBoxes boxes(request.answer, stdin, cli::StandardInputIsTerminal(), information);
  try {
    ConvertTable(request.paths, boxes, request.options);
  } catch (const FileError& error) {
    std::fprintf(stderr, "%s\n", cli::DescribeFileError(error).c_str());
    return kFileError;
  }
  if (const auto error = cli::StreamError(stdout, "stdout")) {
    std::fprintf(stderr, "%s\n", cli::DescribeFileError(*error).c_str());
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
  tavrinok::TakeEndingSignals();
  KeepStandardStreamsBinary();
  try {
    const Command command = ParseCommandLine({argv + 1, argv + argc});
    if (const auto* error = std::get_if<UsageError>(&command)) {
      std::fprintf(stderr, "tavrinok-convert: %s\n%s", error->message.c_str(), kUsageText);
      return kUsage;
    }
    if (std::holds_alternative<ShowHelp>(command)) {
      std::fputs(kUsageText, stdout);
      return std::fflush(stdout) == 0 ? kDone : kFileError;
    }
    if (std::holds_alternative<ShowVersion>(command)) {
      std::puts("tavrinok-convert " TAVRINOK_VERSION);
      return std::fflush(stdout) == 0 ? kDone : kFileError;
    }
    return Convert(std::get<ConvertRequest>(command));
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s\n",
                 DescribeFileError(tavrinok::FileError(tavrinok::file_code::kOutOfMemory)).c_str());
    return kFileError;
  }
}
