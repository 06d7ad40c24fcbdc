/*
 * Passes text and replies through as raw bytes.
 */
#include "cli/console.h"

namespace tavrinok::cli {

void Print(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

std::string ReadReply(std::FILE* input) {
  std::string reply;
  // A \r before the newline is kept.
  for (int c; (c = std::fgetc(input)) != EOF && c != '\n';) reply += static_cast<char>(c);
  return reply;
}

}  // namespace tavrinok::cli
