/*
 * Decides a table's encoding and rewrites tables between encodings, with glibc's iconv as the only
 * authority on what bytes mean. ReferenceEncoding picks the encoding from a byte-order mark or
 * from whether iconv accepts the bytes before Ctrl-Z as UTF-8. Reencoded turns a Windows-1251
 * table into UTF-8 or UTF-16 through a byte-to-code-point table that CodePoints builds once from
 * iconv. AsciiSkeleton reduces a table in any of these encodings to the ASCII that decides lines
 * and cells.
 */
#include "reference_decoding.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>

namespace tavrinok::fuzz {
namespace {

struct Mark {
  TableEncoding encoding;
  std::string_view bytes;
};
// The UTF-8 mark comes first, so ReferenceEncoding tests it before either UTF-16 mark.
constexpr Mark kMarks[] = {
    {TableEncoding::kUtf8, "\xEF\xBB\xBF"},
    {TableEncoding::kUtf16Le, "\xFF\xFE"},
    {TableEncoding::kUtf16Be, "\xFE\xFF"},
};

std::string_view MarkOf(TableEncoding encoding) {
  for (const Mark& mark : kMarks)
    if (mark.encoding == encoding) return mark.bytes;
  return {};
}

// Whether glibc's iconv converts all of `text` from `from` to `to`.
bool IconvAccepts(const char* to, const char* from, std::string_view text) {
  const iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  bool accepted = true;
  // E2BIG only means the output buffer is full, so the loop goes on with a fresh buffer. Any other
  // failure, such as an invalid sequence or one cut off at the end, stops the loop and returns
  // false.
  while (inLeft > 0 && accepted) {
    char buffer[4096];
    char* put = buffer;
    std::size_t outLeft = sizeof buffer;
    accepted =
        iconv(cd, &in, &inLeft, &put, &outLeft) != static_cast<std::size_t>(-1) || errno == E2BIG;
  }
  iconv_close(cd);
  return accepted;
}

// The code point of every Windows-1251 byte as glibc has it, 0xFFFD where it
// has none.
const std::array<char32_t, 256>& CodePoints() {
  // Built on first use and kept for the process. Each byte is converted on its own, and the code
  // point is put together from the little-endian output; out[3] is left out.
  static const std::array<char32_t, 256> table = [] {
    std::array<char32_t, 256> t{};
    const iconv_t cd = iconv_open("UTF-32LE", "WINDOWS-1251");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
    for (int byte = 0; byte < 256; ++byte) {
      char in = static_cast<char>(byte);
      unsigned char out[4] = {};
      char* inAt = &in;
      char* outAt = reinterpret_cast<char*>(out);
      std::size_t inLeft = 1;
      std::size_t outLeft = sizeof out;
      const bool ok = iconv(cd, &inAt, &inLeft, &outAt, &outLeft) != static_cast<std::size_t>(-1);
      t[byte] = ok ? out[0] | out[1] << 8 | out[2] << 16 : 0xFFFD;
    }
    iconv_close(cd);
    return t;
  }();
  return table;
}

void PutUtf8(std::string& out, char32_t c) {
  // One byte below 0x80, two below 0x800, otherwise three. For example, 0x410 gives 0xD0 0x90.
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void PutUtf16(std::string& out, char32_t c, bool bigEndian) {
  // Writes one 16-bit unit. For example, 0x410 gives 0x10 0x04 in little-endian and 0x04 0x10 in
  // big-endian.
  const char high = static_cast<char>(c >> 8);
  const char low = static_cast<char>(c & 0xFF);
  out += bigEndian ? high : low;
  out += bigEndian ? low : high;
}

}  // namespace

TableEncoding ReferenceEncoding(std::string_view table) {
  for (const Mark& mark : kMarks)
    if (table.starts_with(mark.bytes)) return mark.encoding;
  // With no Ctrl-Z, find returns npos and the whole table is read. A table of pure ASCII never
  // counts as UTF-8, so it falls to Windows-1251.
  const std::string_view read = table.substr(0, table.find('\x1A'));
  const bool high = std::any_of(read.begin(), read.end(),
                                [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  // To UTF-32, so that characters Windows-1251 lacks count as valid.
  return high && IconvAccepts("UTF-32LE", "UTF-8", read) ? TableEncoding::kUtf8
                                                         : TableEncoding::kWindows1251;
}

std::string AsciiSkeleton(std::string_view table, TableEncoding encoding) {
  // Windows-1251 is returned unchanged: its high bytes are already non-ASCII, so they cannot alter
  // the counts.
  if (encoding == TableEncoding::kWindows1251) return std::string(table);
  if (table.starts_with(MarkOf(encoding))) table.remove_prefix(MarkOf(encoding).size());
  std::string out;
  if (encoding == TableEncoding::kUtf8) {
    for (const char c : table) out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    return out;
  }
  const bool bigEndian = encoding == TableEncoding::kUtf16Be;
  // Each code unit is read in the mark's byte order. Only a unit with a zero high byte and a low
  // byte below 0x80 stays ASCII; for example, little-endian "A\0" gives 'A'.
  for (std::size_t i = 0; i + 1 < table.size(); i += 2) {
    const unsigned char high = table[i + (bigEndian ? 0 : 1)];
    const unsigned char low = table[i + (bigEndian ? 1 : 0)];
    out += high == 0 && low < 0x80 ? static_cast<char>(low) : '?';
  }
  // A trailing odd byte is an incomplete unit and counts as one '?'.
  if (table.size() % 2 != 0) out += '?';
  return out;
}

std::string WithoutUnmappedByte(std::string_view windows1251) {
  std::string table(windows1251);
  std::replace(table.begin(), table.end(), '\x98', '?');
  return table;
}

std::string Reencoded(std::string_view windows1251, TableEncoding encoding, bool withMark) {
  std::string out(withMark ? MarkOf(encoding) : std::string_view());
  // The mark is written before any character. Each byte then maps through the iconv table, so 'A'
  // becomes "\0A" in UTF-16BE.
  for (const char byte : WithoutUnmappedByte(windows1251)) {
    const char32_t c = CodePoints()[static_cast<unsigned char>(byte)];
    if (encoding == TableEncoding::kUtf8)
      PutUtf8(out, c);
    else
      PutUtf16(out, c, encoding == TableEncoding::kUtf16Be);
  }
  return out;
}

}  // namespace tavrinok::fuzz
