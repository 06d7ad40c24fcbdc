// A cell folded for looking up names in it, whatever its encoding and case.
#pragma once

#include <string>
#include <string_view>

namespace tavrinok {

inline bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// Digits, ASCII letters and the Windows-1251 letters (Ё, ё and А to я).
inline bool IsWordByte(unsigned char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0 || c == 0xA8 ||
         c == 0xB8;
}

// One byte per character, in upper case Windows-1251 with С and К as the
// Latin C and K, which are typed for them: a two-byte UTF-8 sequence of the
// Cyrillic block becomes its Windows-1251 byte, a dash a hyphen and a
// no-break space a space in either encoding, every other byte stays. The
// cell may be Windows-1251 or UTF-8: neither reading can turn the other's
// spelling of a name into something else, as the letters of names are never
// UTF-8 continuation bytes in Windows-1251.
std::string FoldCell(std::string_view cell);

}  // namespace tavrinok
