// tavrinok-convert: the table conversion for scripts and batch use.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/stream_error.h"
#include "cli/system.h"
#include "cli/terminal_boxes.h"
#include "conversion/files/file_layer.h"
#include "conversion/files/temp_cleanup.h"
#include "conversion/sheets/sheet_error.h"
#include "conversion/text/locale_separator.h"
#include "texts/error_words.h"
#ifdef _WIN32
#include "conversion/files/wide_path_win32.h"
#include "texts/run_texts.h"
#endif
#include "tavrinok_version.h"

namespace {

// Exit codes; the usage text lists the same values.
constexpr int kDone = 0;
constexpr int kWarning = 1;
constexpr int kRefused = 2;
constexpr int kFileError = 3;
constexpr int kUsage = 64;

// When standard output is one of the outputs (/dev/stdout, or a redirection
// into the same file), the closing message must not land in the data.
bool StandardOutputIsAnOutput(const tavrinok::ConversionPaths& paths) {
  const auto identity = tavrinok::IdentifyStandardOutput();
  // Without an identity for standard output there is nothing to compare against, so information
  // stays on stdout.
  if (!identity) return false;
  for (const std::string* path : {&paths.waypoints, &paths.tracks}) {
    const auto named = tavrinok::IdentifyPath(*path);
    // Only a path with an empty missingName counts, and then the file identities are compared
    // rather than the names.
    if (named && named->missingName.empty() && named->file == *identity) return true;
  }
  return false;
}

int Convert(const tavrinok::cli::ConvertRequest& request) {
  using namespace tavrinok;
  ConversionOptions options = request.options;
  options.decimalSeparator =
      request.decimalSeparator ? *request.decimalSeparator : tavrinok::LocaleDecimalSeparator();
  // Chosen before the conversion, so messages go to stderr when stdout is itself a waypoint or
  // track output.
  std::FILE* information = StandardOutputIsAnOutput(request.paths) ? stderr : stdout;
  cli::TerminalBoxes boxes(request.answer, stdin, cli::StandardInputIsTerminal(), information);
  try {
    ConvertTable(request.paths, boxes, options);
  } catch (const FileError& error) {
    // The note about outputs left behind is printed only when it is non-empty.
    const std::string left = LeftOutputsNote(error.left());
    cli::Print(stderr,
               tavrinok::DescribeFileError(error) + "\n" + (left.empty() ? "" : left + "\n"));
    return kFileError;
  } catch (const SheetError& error) {
    cli::Print(stderr, UnreadableSheetText(error.path(), error.problem()) + "\n");
    return kFileError;
  }
  // Checked after the conversion because buffered writes to stdout can fail late; such a failure
  // is a file error even when the conversion succeeded.
  if (const auto error = cli::StreamError(stdout, "stdout")) {
    cli::Print(stderr, tavrinok::DescribeFileError(*error) + "\n");
    return kFileError;
  }
  // The boxes record how the run ended; any other ending maps to success.
  switch (boxes.ending()) {
    case cli::Ending::kWarning:
      return kWarning;
    case cli::Ending::kRefused:
      return kRefused;
    case cli::Ending::kFileError:
      return kFileError;
    default:
      return kDone;
  }
}

int Main(const std::vector<std::string>& arguments) {
  using namespace tavrinok::cli;
  tavrinok::TakeEndingSignals();
  KeepStandardStreamsBinary();
  try {
    const Command command = ParseCommandLine(arguments);
    if (const auto* error = std::get_if<UsageError>(&command)) {
      Print(stderr, "tavrinok-convert: " + error->message + "\n" + kUsageHint);
      return kUsage;
    }
    if (std::holds_alternative<ShowHelp>(command)) {
      Print(stdout, kUsageText);
      // Help and version succeed only if the flush reaches the stream; a failed write gives the
      // file-error code.
      return std::fflush(stdout) == 0 ? kDone : kFileError;
    }
    if (std::holds_alternative<ShowVersion>(command)) {
      Print(stdout, "tavrinok-convert " TAVRINOK_VERSION "\n");
      return std::fflush(stdout) == 0 ? kDone : kFileError;
    }
    return Convert(std::get<ConvertRequest>(command));
  } catch (const std::bad_alloc&) {
    Print(
        stderr,
        tavrinok::DescribeFileError(tavrinok::FileError(tavrinok::file_code::kOutOfMemory)) + "\n");
    return kFileError;
  }
}

}  // namespace

#ifdef _WIN32
// The wide command line, as UTF-8 like every path inside: a name outside the
// ANSI code page arrives whole.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  // Skips argv[0], as main does.
  for (int i = 1; i < argc; ++i) arguments.push_back(tavrinok::Narrow(argv[i]));
  return Main(arguments);
}
#else
int main(int argc, char** argv) {
  // Skips the program name and passes the rest on as bytes.
  return Main({argv + 1, argv + argc});
}
#endif
