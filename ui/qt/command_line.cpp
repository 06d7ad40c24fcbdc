/*
 * Splits the arguments at the first "--" and picks the source file: the first argument Qt leaves
 * before the "--", or else the first one after it.
 */
#include "ui/qt/command_line.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace tavrinok::ui {

CommandLine::CommandLine(int argc, char** argv)
    : argv_(argv), argc_(argc), qtCount_(argc), ownFrom_(argc) {
  // Without a "--", Qt gets all argc arguments and ownFrom_ equals argc, so no argument counts as
  // the program's own.
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--") {
      qtCount_ = i;
      ownFrom_ = i + 1;
      break;
    }
}

std::optional<std::string> CommandLine::SourceFile() const {
  const char* given = nullptr;
  if (qtCount_ > 1)
    given = argv_[1];
  else if (ownFrom_ < argc_)
    given = argv_[ownFrom_];
  if (given == nullptr || *given == '\0') return std::nullopt;
  // On this system a path is its bytes: no decoding on the way.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(given, error);
  // When absolute() fails, the name is kept as given; either way, "a/./b/../c" becomes "a/c".
  return (error ? std::filesystem::path(given) : absolute).lexically_normal().string();
}

}  // namespace tavrinok::ui
