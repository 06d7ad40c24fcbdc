// Byte-level text rules shared by the table reader, the file formats and the
// settings file: trimming, ASCII upper-casing and the two number grammars.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/text/extended.h"

namespace tavrinok {

// Removes every byte up to and including 0x20 from both ends. Inline: every
// cell of every line goes through it.
inline std::string_view Trim(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20) --end;
  return std::string_view(text.data() + begin, end - begin);
}

// Both number rules treat a zero byte as the end of the text. Numbers are a
// few bytes long; a plain loop beats a memchr call.
inline std::string_view UpToZeroByte(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && text[end] != '\0') ++end;
  return std::string_view(text.data(), end);
}

// 0 to 15 for a hex digit of either case, -1 for any other byte.
inline int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Maps a-z to A-Z and leaves every other byte alone.
inline char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Equal but for the case of ASCII letters.
inline bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}
std::string UpperCase(std::string_view text);

// Leading spaces, then a signed decimal in the 32-bit range or an unsigned
// hexadecimal ($, x, X, 0x, 0X) of up to 32 bits read as two's complement.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// Decimal number with the given decimal separator and an optional exponent;
// gives the nearest extended value, nullopt on bad syntax or overflow.
std::optional<Extended> ParseDecimal(std::string_view text, char separator);

}  // namespace tavrinok
