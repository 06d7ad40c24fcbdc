#include "conversion/datums/datum_heading.h"

#include <array>
#include <string>

#include "conversion/sources/table_encoding.h"

namespace tavrinok {
namespace {

struct DatumName {
  std::string_view letters;
  std::string_view number;
};
// Folded: upper case Windows-1251, with С and К as the Latin C and K.
constexpr std::array<DatumName, 4> kNames = {
    {{"SK", "42"}, {"CK", "42"}, {"PULKOVO", "1942"}, {"\xCF\xD3\xCBK\xCE\xC2\xCE", "1942"}}};
constexpr char kCyrillicEs = '\xD1';
constexpr char kCyrillicKa = '\xCA';

bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// Digits, ASCII letters and the Windows-1251 letters (Ё, ё and А to я).
bool IsWordByte(unsigned char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0 || c == 0xA8 ||
         c == 0xB8;
}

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

char FoldCase(unsigned char c) {
  if (c == kEnDash || c == kEmDash) return '-';
  if (c == kNoBreakSpace) return ' ';
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  if (c >= 0xE0) c -= 0x20;  // а to я
  if (c == static_cast<unsigned char>(kCyrillicEs)) return 'C';
  if (c == static_cast<unsigned char>(kCyrillicKa)) return 'K';
  return static_cast<char>(c);
}

// One byte per character: a two-byte UTF-8 sequence of the Cyrillic block
// becomes its Windows-1251 byte, a dash a hyphen and a no-break space a
// space in either encoding, every other byte stays. Neither reading can
// turn the other's spelling of a name into something else: the letters of
// the names are never UTF-8 continuation bytes in Windows-1251.
std::string Fold(std::string_view cell) {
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

// The length of a name of the datum at `at`: its letters, then a hyphen, a
// space or nothing, then its number, with no word byte just before it and no
// digit just after it. 0 when none starts there.
std::size_t NameLengthAt(std::string_view text, std::size_t at) {
  if (at > 0 && IsWordByte(static_cast<unsigned char>(text[at - 1]))) return 0;
  for (const DatumName& name : kNames) {
    if (text.substr(at, name.letters.size()) != name.letters) continue;
    std::size_t rest = at + name.letters.size();
    if (rest < text.size() && (text[rest] == '-' || text[rest] == ' ')) ++rest;
    if (text.substr(rest, name.number.size()) != name.number) continue;
    const std::size_t end = rest + name.number.size();
    if (end == text.size() || !IsDigit(static_cast<unsigned char>(text[end]))) return end - at;
  }
  return 0;
}

}  // namespace

bool NamesPulkovo1942(std::string_view cell) {
  const std::string text = Fold(cell);
  for (std::size_t at = 0; at < text.size(); ++at)
    if (NameLengthAt(text, at) > 0) return true;
  return false;
}

bool HasDigitBesideDatumNames(std::string_view cell) {
  const std::string text = Fold(cell);
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (const std::size_t length = NameLengthAt(text, at)) {
      at += length - 1;
    } else if (IsDigit(static_cast<unsigned char>(text[at]))) {
      return true;
    }
  }
  return false;
}

}  // namespace tavrinok
