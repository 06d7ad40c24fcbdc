#include "conversion/files/folded_names.h"

namespace tavrinok {
namespace {

// Within these ranges a capital and its small letter are neighbours, the
// capital first: on an even code point, or on an odd one.
struct PairedRange {
  char32_t first;
  char32_t last;
  bool capitalsEven;
};
constexpr PairedRange kPairs[] = {
    {0x0100, 0x012F, true}, {0x0132, 0x0137, true},  {0x0139, 0x0148, false},
    {0x014A, 0x0177, true}, {0x0179, 0x017E, false}, {0x0460, 0x0481, true},
    {0x048A, 0x04BF, true}, {0x04C1, 0x04CE, false}, {0x04D0, 0x052F, true},
};

// The small letter of a capital in the Latin-1, Latin Extended-A and
// Cyrillic blocks (the simple case pairs the file systems' tables match);
// anything else as it is.
char32_t Small(char32_t c) {
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x0410 && c <= 0x042F)) return c + 0x20;
  if (c >= 0x0400 && c <= 0x040F) return c + 0x50;  // Ѐ to Џ: Ё, Є, І, Ї, Ў, ...
  if (c == 0x0178) return 0xFF;
  if (c == 0x04C0) return 0x04CF;
  for (const PairedRange& range : kPairs)
    if (c >= range.first && c <= range.last && ((c % 2 == 0) == range.capitalsEven)) return c + 1;
  return c;
}

// Two-byte UTF-8 characters are folded as characters; every other byte
// stays as it is.
std::string Folded(const std::string& name) {
  std::string folded;
  folded.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
    if (byte >= 0xC2 && byte <= 0xDF && next >= 0x80 && next <= 0xBF) {
      const char32_t small = Small(static_cast<char32_t>(((byte & 0x1Fu) << 6) | (next & 0x3Fu)));
      folded += static_cast<char>(0xC0 | (small >> 6));
      folded += static_cast<char>(0x80 | (small & 0x3F));
      ++i;
    } else {
      folded += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
    }
  }
  return folded;
}

}  // namespace

bool FoldedEqual(const std::string& a, const std::string& b) {
  return a.size() == b.size() && Folded(a) == Folded(b);
}

}  // namespace tavrinok
