// A character's UTF-8 bytes, for every reader and report that writes them.
#pragma once

#include <cstddef>
#include <string>

namespace tavrinok {

// The longest UTF-8 form of a character.
constexpr std::size_t kLongestUtf8 = 4;

// Writes `c` (no surrogate, at most U+10FFFF) at `out`; returns its length.
inline std::size_t PutUtf8(char* out, char32_t c) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

inline void AppendUtf8(char32_t c, std::string& out) {
  char bytes[kLongestUtf8];
  out.append(bytes, PutUtf8(bytes, c));
}

}  // namespace tavrinok
