#include "cli/command_line.h"

#include <string_view>

namespace tavrinok::cli {

const char* const kUsageText =
    "Usage: tavrinok-convert [--yes | --no] [--decimal-separator C] SOURCE WAYPOINT_FILE "
    "TRACK_FILE\n"
    "       tavrinok-convert --help | --version\n"
    "\n"
    "Converts a tab-separated table of points into OziExplorer waypoint (.wpt)\n"
    "and track (.plt) files. A SOURCE of - reads the table from standard input.\n"
    "\n"
    "  --yes                    replace existing output files without asking\n"
    "  --no                     never replace an existing output file\n"
    "  --decimal-separator C    the byte that separates decimals in the minutes\n"
    "                           (default: the locale's decimal point)\n"
    "\n"
    "Exit status: 0 done, 1 a warning ended the run, 2 a replacement was refused,\n"
    "3 a file error, 64 wrong usage.\n";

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
    } else {
      return UsageError{"unknown option " + argument};
    }
  }
  if (positional.size() != 3) return UsageError{"expected SOURCE, WAYPOINT_FILE and TRACK_FILE"};
  request.paths = {positional[0], positional[1], positional[2]};
  return request;
}

}  // namespace tavrinok::cli
