/*
 * Removes a cell's outer quotes and undoubles inner ones, copying into the caller's buffer only
 * when a quote appears.
 */
#include "conversion/text/cell_quotes.h"

#include <cstring>

namespace tavrinok {

std::string_view UnquotedCell(std::string_view trimmed, std::string& buffer) {
  constexpr char kQuote = '"';
  std::string_view text = trimmed;
  if (!text.empty() && text.front() == kQuote && text.back() == kQuote)
    text = text.size() == 1 ? std::string_view{} : text.substr(1, text.size() - 2);
  if (text.empty()) return text;
  // Most cells hold no quote at all.
  const void* quote = std::memchr(text.data(), kQuote, text.size());
  if (!quote) return text;
  buffer.assign(text.data(), static_cast<const char*>(quote));
  // Starts at the first quote, whose offset is the buffer's size; of each pair only the first is
  // kept, so a""b gives a"b.
  for (std::size_t i = buffer.size(); i < text.size(); ++i) {
    buffer += text[i];
    if (text[i] == kQuote && i + 1 < text.size() && text[i + 1] == kQuote) ++i;
  }
  return buffer;
}

}  // namespace tavrinok
