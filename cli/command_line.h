// The converter's arguments.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "conversion/run/convert_table.h"

namespace tavrinok::cli {

enum class Preset { kAsk, kYes, kNo };

struct ConvertRequest {
  Preset answer = Preset::kAsk;
  std::optional<char> decimalSeparator;
  ConversionOptions options;
  ConversionPaths paths;
};
struct ShowHelp {};
struct ShowVersion {};
struct UsageError {
  std::string message;
};

using Command = std::variant<ConvertRequest, ShowHelp, ShowVersion, UsageError>;

Command ParseCommandLine(const std::vector<std::string>& arguments);
extern const char* const kUsageText;
// The line after a usage error, in place of the whole text.
extern const char* const kUsageHint;

}  // namespace tavrinok::cli
