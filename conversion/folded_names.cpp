/*
 * Compares names as a case-blind file system would: ASCII capitals and the two-byte Cyrillic
 * capitals А to Я and Ё are made small, then the names are compared byte for byte.
 */
#include "conversion/folded_names.h"

namespace tavrinok {
namespace {

// ASCII capitals and the UTF-8 Cyrillic capitals А to Я and Ё become small.
std::string Folded(const std::string& name) {
  std::string folded;
  folded.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
    // Bytes D0 90 to D0 9F become D0 B0 to D0 BF, and D0 A0 to D0 AF become D1 80 to D1 8F; for
    // example, D0 90 becomes D0 B0.
    if (byte == 0xD0 && next >= 0x90 && next <= 0xAF) {
      folded += next < 0xA0 ? '\xD0' : '\xD1';
      folded += static_cast<char>(next < 0xA0 ? next + 0x20 : next - 0x20);
      ++i;
    } else if (byte == 0xD0 && next == 0x81) {
      folded += "\xD1\x91";
      ++i;
    } else {
      folded += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
    }
  }
  return folded;
}

}  // namespace

bool FoldedEqual(const std::string& a, const std::string& b) {
  // Folding never changes a name's length, so names of different sizes are unequal without being
  // folded.
  return a.size() == b.size() && Folded(a) == Folded(b);
}

}  // namespace tavrinok
