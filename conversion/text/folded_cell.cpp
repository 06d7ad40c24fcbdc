#include "conversion/text/folded_cell.h"

#include "conversion/sources/table_encoding.h"

namespace tavrinok {
namespace {

// Windows-1251's en and em dash and no-break space, which spreadsheets put
// where a hyphen or a space was typed.
constexpr unsigned char kEnDash = 0x96;
constexpr unsigned char kEmDash = 0x97;
constexpr unsigned char kNoBreakSpace = 0xA0;

// U+2010 to U+2015 (hyphens and dashes) and U+2212 (minus) in UTF-8.
bool IsUtf8Dash(std::string_view cell, std::size_t at) {
  const std::string_view rest = cell.substr(at, 3);
  if (rest.size() < 3 || rest[0] != '\xE2') return false;
  const auto last = static_cast<unsigned char>(rest[2]);
  return (rest[1] == '\x80' && last >= 0x90 && last <= 0x95) || rest.substr(1) == "\x88\x92";
}

constexpr char kCyrillicEs = '\xD1';
constexpr char kCyrillicKa = '\xCA';

char FoldCase(unsigned char c) {
  if (c == kEnDash || c == kEmDash) return '-';
  if (c == kNoBreakSpace) return ' ';
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  if (c >= 0xE0) c -= 0x20;  // а to я
  if (c == static_cast<unsigned char>(kCyrillicEs)) return 'C';
  if (c == static_cast<unsigned char>(kCyrillicKa)) return 'K';
  return static_cast<char>(c);
}

}  // namespace

std::string FoldCell(std::string_view cell) {
  std::string folded;
  folded.reserve(cell.size());
  for (std::size_t i = 0; i < cell.size(); ++i) {
    auto c = static_cast<unsigned char>(cell[i]);
    const auto next = i + 1 < cell.size() ? static_cast<unsigned char>(cell[i + 1]) : 0;
    if (IsUtf8Dash(cell, i)) {
      c = kEnDash;
      i += 2;
    } else if (c == 0xC2 && next == kNoBreakSpace) {
      c = kNoBreakSpace;
      ++i;
    } else if ((c == 0xD0 || c == 0xD1) && next >= 0x80 && next <= 0xBF) {
      c = static_cast<unsigned char>(ToWindows1251(((c & 0x1Fu) << 6) | (next & 0x3Fu)));
      ++i;
    }
    folded += FoldCase(c);
  }
  return folded;
}

}  // namespace tavrinok
