#include "cli/command_line.h"

#include <array>
#include <string_view>
#include <utility>

namespace tavrinok::cli {
namespace {

constexpr std::array<std::pair<const char*, TableEncoding>, 5> kEncodingNames = {{
    {"auto", TableEncoding::kAuto},
    {"windows-1251", TableEncoding::kWindows1251},
    {"utf-8", TableEncoding::kUtf8},
    {"utf-16le", TableEncoding::kUtf16Le},
    {"utf-16be", TableEncoding::kUtf16Be},
}};

std::optional<TableEncoding> EncodingNamed(const std::string& name) {
  for (const auto& [known, encoding] : kEncodingNames)
    if (name == known) return encoding;
  return std::nullopt;
}

}  // namespace

const char* const kUsageText =
    "Usage: tavrinok-convert [--yes | --no] [--decimal-separator C] [--encoding E]\n"
    "                        SOURCE WAYPOINT_FILE TRACK_FILE\n"
    "       tavrinok-convert --help | --version\n"
    "\n"
    "Converts a tab-separated table of points into OziExplorer waypoint (.wpt)\n"
    "and track (.plt) files. A SOURCE of - reads the table from standard input.\n"
    "\n"
    "  --yes                    replace existing output files without asking\n"
    "  --no                     never replace an existing output file\n"
    "  --decimal-separator C    the byte that separates decimals in the minutes\n"
    "                           (default: the locale's decimal point)\n"
    "  --encoding E             the source table's encoding: auto (default),\n"
    "                           windows-1251, utf-8, utf-16le or utf-16be; auto\n"
    "                           follows a byte-order mark, else takes UTF-8 when\n"
    "                           the table is valid UTF-8, else Windows-1251\n"
    "\n"
    "Exit status: 0 done, 1 a warning ended the run, 2 a replacement was refused,\n"
    "3 a file error or no memory, 64 wrong usage.\n";

Command ParseCommandLine(const std::vector<std::string>& arguments) {
  ConvertRequest request;
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      positional.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help") {
      return ShowHelp{};
    } else if (argument == "--version") {
      return ShowVersion{};
    } else if (argument == "--yes" || argument == "--no") {
      const Preset preset = argument == "--yes" ? Preset::kYes : Preset::kNo;
      if (request.answer != Preset::kAsk && request.answer != preset)
        return UsageError{"--yes and --no exclude each other"};
      request.answer = preset;
    } else if (argument == "--decimal-separator") {
      if (i + 1 == arguments.size() || arguments[i + 1].size() != 1)
        return UsageError{"--decimal-separator takes exactly one byte"};
      // Bytes the number rule already gives a meaning, or that end a cell.
      if (std::string_view("0123456789+-eE \t\r\n").find(arguments[i + 1][0]) !=
          std::string_view::npos)
        return UsageError{"--decimal-separator cannot be a digit, sign, exponent letter or blank"};
      request.decimalSeparator = arguments[++i][0];
    } else if (argument == "--encoding") {
      const auto encoding =
          i + 1 < arguments.size() ? EncodingNamed(arguments[i + 1]) : std::nullopt;
      if (!encoding)
        return UsageError{"--encoding takes auto, windows-1251, utf-8, utf-16le or utf-16be"};
      request.options.encoding = *encoding;
      ++i;
    } else {
      return UsageError{"unknown option " + argument};
    }
  }
  if (positional.size() != 3) return UsageError{"expected SOURCE, WAYPOINT_FILE and TRACK_FILE"};
  request.paths = {positional[0], positional[1], positional[2]};
  request.options.sourceIsStandardInput = positional[0] == "-";
  return request;
}

}  // namespace tavrinok::cli
