#include "conversion/sources/table_encoding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "conversion/text/byte_scan.h"
#include "conversion/text/utf8_encoder.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavrinok {
namespace {

constexpr std::size_t kChunkSize = 64 * 1024;
constexpr unsigned char kEndOfText = 0x1A;

// The code points of Windows-1251 bytes 0x80 to 0xFF; 0x98 has none.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0: А to Я
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  //
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  //
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0: а to я
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  //
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  //
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  //
};

// Code point to byte for every code point up to the highest one Windows-1251
// has (™, U+2122), 0 where it has none: one lookup per character.
constexpr std::size_t kNarrowSize = 0x2123;
constexpr auto kNarrow = [] {
  std::array<unsigned char, kNarrowSize> table{};
  for (std::size_t i = 0; i < kUpperHalf.size(); ++i)
    if (kUpperHalf[i] != 0) table[kUpperHalf[i]] = static_cast<unsigned char>(0x80 + i);
  return table;
}();

inline char Narrow(char32_t codePoint) {
  if (codePoint < 0x80) return static_cast<char>(codePoint);
  if (codePoint < kNarrowSize && kNarrow[codePoint] != 0)
    return static_cast<char>(kNarrow[codePoint]);
  return '?';
}

// The allowed range of a UTF-8 sequence's second byte and the number of
// bytes after the lead, from the well-formed sequences Unicode lists; a lead
// that starts none has no bytes after it.
struct Lead {
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  unsigned following = 0;
  bool valid = true;
};

inline Lead ReadLead(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {0x80, 0xBF, 1};
  if (b == 0xE0) return {0xA0, 0xBF, 2};
  if (b == 0xED) return {0x80, 0x9F, 2};  // no surrogates
  if (b >= 0xE1 && b <= 0xEF) return {0x80, 0xBF, 2};
  if (b == 0xF0) return {0x90, 0xBF, 3};
  if (b == 0xF4) return {0x80, 0x8F, 3};  // nothing past U+10FFFF
  if (b >= 0xF1 && b <= 0xF3) return {0x80, 0xBF, 3};
  return {0, 0, 0, false};
}

// A whole, valid two-byte sequence at p.
inline bool IsTwoByteCharacter(const unsigned char* p, std::size_t size) {
  return size >= 2 && p[0] >= 0xC2 && p[0] <= 0xDF && (p[1] & 0xC0) == 0x80;
}

// The start of [p, p + size), from a character's first byte, that is ASCII
// and whole two-byte characters only (the Latin and Cyrillic of nearly every
// table) and, when `kStopsAtLineEnds`, runs up to the first CR, LF or Ctrl-Z
// at most; the caller takes the rest a character at a time. `high` is set
// when the start holds a byte of 0x80 or more.
struct PlainStart {
  std::size_t size = 0;
  bool high = false;
};

template <bool kStopsAtLineEnds>
inline PlainStart FindPlainStart(const unsigned char* p, std::size_t size) {
  PlainStart start;
#if defined(__SSE2__)
  // Sixteen bytes at a time, kept only when every lead (C2 to DF) is
  // followed by a continuation (80 to BF) and every continuation follows a
  // lead, inside the sixteen (or before the line's end): no character is cut.
  constexpr std::size_t kWidth = 16;
  const __m128i beforeLeads = _mm_set1_epi8(static_cast<char>(0xC1));
  const __m128i afterLeads = _mm_set1_epi8(static_cast<char>(0xE0));
  const __m128i afterContinuations = _mm_set1_epi8(static_cast<char>(0xC0));
  const __m128i endOfText = _mm_set1_epi8(static_cast<char>(kEndOfText));
  const __m128i carriageReturn = _mm_set1_epi8('\r');
  const __m128i lineFeed = _mm_set1_epi8('\n');
  unsigned anyHigh = 0;
  for (; size - start.size >= kWidth; start.size += kWidth) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + start.size));
    unsigned stops = 0;
    if (kStopsAtLineEnds)
      stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
          _mm_cmpeq_epi8(chunk, endOfText),
          _mm_or_si128(_mm_cmpeq_epi8(chunk, carriageReturn), _mm_cmpeq_epi8(chunk, lineFeed)))));
    const unsigned within = stops != 0 ? (stops & (0 - stops)) - 1 : 0xFFFF;
    const auto high = static_cast<unsigned>(_mm_movemask_epi8(chunk)) & within;
    if (high != 0) {
      // Compared as signed bytes: ASCII is above every byte of 0x80 or more.
      const auto leads =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
              _mm_cmpgt_epi8(chunk, beforeLeads), _mm_cmplt_epi8(chunk, afterLeads)))) &
          within;
      const auto continuations =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(chunk, afterContinuations))) &
          within;
      if ((leads | continuations) != high || continuations != leads << 1) break;
      anyHigh |= high;
    }
    if (stops != 0) {
      start.size += static_cast<std::size_t>(std::countr_zero(stops));
      break;
    }
  }
  start.high = anyHigh != 0;
#else
  // Plain ASCII eight bytes at a time.
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = kOnes * 0x80;
  const auto holds = [](std::uint64_t word, unsigned char byte) {
    const std::uint64_t x = word ^ (kOnes * byte);
    return (x - kOnes) & ~x;
  };
  for (; size - start.size >= 8; start.size += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + start.size, sizeof word);
    const std::uint64_t stops =
        kStopsAtLineEnds ? holds(word, kEndOfText) | holds(word, '\r') | holds(word, '\n') : 0;
    if (((word | stops) & kHighBits) != 0) break;
  }
#endif
  return start;
}

struct Decoded {
  std::size_t consumed = 0;
  std::size_t produced = 0;
};

// Where a decoder put a '?' for bytes it could not read, as offsets into
// its output; nullptr where nobody asks.
using Replacements = std::vector<std::size_t>*;

inline void Replace(char* out, std::size_t& o, Replacements replaced) {
  if (replaced) replaced->push_back(o);
  out[o++] = '?';
}

// The decoders stop short of the end of `out` rather than split a character.
constexpr std::size_t kLongestCharacter = kLongestUtf8;

// Copies valid UTF-8 until `out` is full or the input runs out; each maximal
// invalid subpart becomes '?'. Unless `final`, an unfinished sequence at the
// end is left for the next call.
Decoded DecodeUtf8(const unsigned char* in, std::size_t inSize, char* out, std::size_t outSize,
                   bool final, Replacements replaced) {
  std::size_t i = 0;
  std::size_t o = 0;
  while (i < inSize && o < outSize) {
    const std::size_t plain = FindPlainStart<false>(in + i, std::min(inSize - i, outSize - o)).size;
    std::memcpy(out + o, in + i, plain);
    i += plain;
    o += plain;
    if (i == inSize || o == outSize) break;
    const unsigned char b = in[i];
    if (b < 0x80) {
      out[o++] = static_cast<char>(b);
      ++i;
      continue;
    }
    if (outSize - o < kLongestCharacter) break;
    if (IsTwoByteCharacter(in + i, inSize - i)) {  // Cyrillic, as most tables have it
      out[o++] = static_cast<char>(b);
      out[o++] = static_cast<char>(in[i + 1]);
      i += 2;
      continue;
    }
    Lead lead = ReadLead(b);
    if (!lead.valid) {
      Replace(out, o, replaced);
      ++i;
      continue;
    }
    // k counts the bytes of the sequence seen; a byte out of range ends a
    // maximal subpart without being part of it.
    std::size_t k = 1;
    for (; k <= lead.following; ++k) {
      if (i + k == inSize) {
        if (!final) return {i, o};
        break;
      }
      const unsigned char c = in[i + k];
      if (c < lead.low || c > lead.high) break;
      lead.low = 0x80;
      lead.high = 0xBF;
    }
    if (k > lead.following) {
      std::memcpy(out + o, in + i, k);
      o += k;
    } else {
      Replace(out, o, replaced);
    }
    i += k;
  }
  return {i, o};
}

template <bool kBigEndian>
inline char32_t Unit(const unsigned char* p) {
  return kBigEndian ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
}

template <bool kBigEndian>
Decoded DecodeUtf16(const unsigned char* in, std::size_t inSize, char* out, std::size_t outSize,
                    bool final, Replacements replaced) {
  std::size_t i = 0;
  std::size_t o = 0;
  while (outSize - o >= kLongestCharacter) {
    const std::size_t left = inSize - i;
    if (left < 2) {
      if (left == 1 && final) {  // an odd last byte is half a character
        Replace(out, o, replaced);
        ++i;
      }
      break;
    }
    const char32_t unit = Unit<kBigEndian>(in + i);
    if (unit < 0xD800 || unit > 0xDFFF) {
      o += PutUtf8(out + o, unit);
      i += 2;
      continue;
    }
    if (unit <= 0xDBFF && left < 4 && !final) break;
    const char32_t low = left >= 4 ? Unit<kBigEndian>(in + i + 2) : 0;
    if (unit <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
      o += PutUtf8(out + o, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
      i += 4;
    } else {  // a lone half of a pair
      Replace(out, o, replaced);
      i += 2;
    }
  }
  return {i, o};
}

Decoded Decode(TableEncoding encoding, const unsigned char* in, std::size_t inSize, char* out,
               std::size_t outSize, bool final, Replacements replaced) {
  switch (encoding) {
    case TableEncoding::kUtf16Le:
      return DecodeUtf16<false>(in, inSize, out, outSize, final, replaced);
    case TableEncoding::kUtf16Be:
      return DecodeUtf16<true>(in, inSize, out, outSize, final, replaced);
    default:
      return DecodeUtf8(in, inSize, out, outSize, final, replaced);
  }
}

struct Mark {
  TableEncoding encoding;
  std::size_t size;
  const char* bytes;
};
constexpr std::array<Mark, 3> kMarks = {{
    {TableEncoding::kUtf8, 3, "\xEF\xBB\xBF"},
    {TableEncoding::kUtf16Le, 2, "\xFF\xFE"},
    {TableEncoding::kUtf16Be, 2, "\xFE\xFF"},
}};
constexpr std::size_t kLongestMark = 3;

bool StartsWith(const unsigned char* bytes, std::size_t size, const Mark& mark) {
  return size >= mark.size && std::memcmp(bytes, mark.bytes, mark.size) == 0;
}

// Without a mark, UTF-16 shows itself by its zero bytes: the high byte of
// every ASCII character (digits, TABs, line ends), at odd offsets in
// little-endian text and at even ones in big-endian. A quarter of the
// characters at least, and the other offsets all but free of zeros: a
// Windows-1251 or UTF-8 table holds no zero byte but by accident.
std::optional<TableEncoding> Utf16ByItsZeros(const unsigned char* p, std::size_t size) {
  std::array<std::size_t, 2> zeros{};
  for (std::size_t i = 0; i < size; ++i) zeros[i & 1] += p[i] == 0;
  const std::size_t characters = size / 2;
  const auto pattern = [characters](std::size_t here, std::size_t there) {
    return here > 0 && here * 4 >= characters && there * 8 <= here;
  };
  if (pattern(zeros[1], zeros[0])) return TableEncoding::kUtf16Le;
  if (pattern(zeros[0], zeros[1])) return TableEncoding::kUtf16Be;
  return std::nullopt;
}

// Tells UTF-8 from Windows-1251 by the lines that hold a byte of 0x80 or
// more: a UTF-8 table has such lines and at most a third of them not valid
// UTF-8 (a few cells pasted from elsewhere); in a Windows-1251 table nearly
// every such line is invalid. Fed in pieces up to the first Ctrl-Z; CR and
// LF end a line here.
class Utf8Lines {
 public:
  // False once the answer is known: at a Ctrl-Z, or once enough lines are
  // invalid that the table plainly is not UTF-8.
  bool Feed(const unsigned char* p, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      if (following_ == 0) {
        const PlainStart plain = FindPlainStart<true>(p + i, size - i);
        lineHigh_ |= plain.high;
        i += plain.size;
        if (i == size) break;
        if (IsTwoByteCharacter(p + i, size - i)) {
          lineHigh_ = true;
          ++i;
          continue;
        }
      }
      const unsigned char b = p[i];
      if (following_ > 0) {
        if (b >= low_ && b <= high_) {
          --following_;
          low_ = 0x80;
          high_ = 0xBF;
          continue;
        }
        // The sequence is cut short; the byte starts afresh.
        lineInvalid_ = true;
        following_ = 0;
      }
      if (b == '\r' || b == '\n') {
        EndLine();
        if (invalid_ >= kDecisiveInvalidLines && !Utf8ByCounts()) return false;
      } else if (b == kEndOfText) {
        return false;
      } else if (b >= 0x80) {
        const Lead lead = ReadLead(b);
        lineHigh_ = true;
        lineInvalid_ |= !lead.valid;
        following_ = lead.following;
        low_ = lead.low;
        high_ = lead.high;
      }
    }
    return true;
  }
  // At the end of what was fed.
  bool IsUtf8() {
    EndLine();
    return Utf8ByCounts();
  }

 private:
  static constexpr std::size_t kDecisiveInvalidLines = 16;

  void EndLine() {
    // A sequence still open at a line's end is cut.
    if (lineInvalid_ || following_ > 0)
      ++invalid_;
    else if (lineHigh_)
      ++valid_;
    lineHigh_ = lineInvalid_ = false;
    following_ = 0;
  }
  bool Utf8ByCounts() const { return valid_ > 0 && 2 * invalid_ <= valid_; }

  unsigned following_ = 0;
  unsigned char low_ = 0x80;
  unsigned char high_ = 0xBF;
  bool lineHigh_ = false;
  bool lineInvalid_ = false;
  std::size_t valid_ = 0;
  std::size_t invalid_ = 0;
};

}  // namespace

char ToWindows1251(char32_t codePoint) {
  return Narrow(codePoint);
}

char32_t FromWindows1251(unsigned char byte) {
  return byte < 0x80 ? byte : kUpperHalf[byte - 0x80];
}

TableEncoding ResolveEncoding(ByteSource& source, TableEncoding requested) {
  if (requested != TableEncoding::kAuto) return requested;
  const auto buffer = std::make_unique<unsigned char[]>(kChunkSize);
  char* bytes = reinterpret_cast<char*>(buffer.get());
  // A whole first chunk, for the pattern of UTF-16 to show.
  std::size_t size = 0;
  for (std::size_t got = 1; size < kChunkSize && got != 0; size += got)
    got = source.Read(bytes + size, kChunkSize - size);
  for (const Mark& mark : kMarks)
    if (StartsWith(buffer.get(), size, mark)) return mark.encoding;
  if (const auto utf16 = Utf16ByItsZeros(buffer.get(), size)) return *utf16;
  Utf8Lines lines;
  while (size != 0 && lines.Feed(buffer.get(), size)) size = source.Read(bytes, kChunkSize);
  return lines.IsUtf8() ? TableEncoding::kUtf8 : TableEncoding::kWindows1251;
}

DecodingSource::DecodingSource(ByteSource& raw, TableEncoding encoding)
    : raw_(raw), encoding_(encoding) {
  if (encoding_ != TableEncoding::kWindows1251)
    input_ = std::make_unique<unsigned char[]>(kChunkSize);
}

void DecodingSource::FillTo(std::size_t want) {
  while (end_ < want && !exhausted_) {
    const std::size_t got =
        raw_.Read(reinterpret_cast<char*>(input_.get()) + end_, kChunkSize - end_);
    exhausted_ = got == 0;
    end_ += got;
  }
}

void DecodingSource::DropMark() {
  FillTo(kLongestMark);
  for (const Mark& mark : kMarks)
    if (mark.encoding == encoding_ && StartsWith(input_.get(), end_, mark)) begin_ = mark.size;
}

std::size_t DecodingSource::Read(char* buffer, std::size_t size) {
  if (encoding_ == TableEncoding::kWindows1251) return raw_.Read(buffer, size);
  if (size < kLongestCharacter) {
    // Too small for a whole character: decode one ahead and hand it out.
    if (spareBegin_ == spareEnd_) {
      spareBegin_ = 0;
      spareEnd_ = DecodeInto(spare_, sizeof spare_);
    }
    const std::size_t n = std::min(size, spareEnd_ - spareBegin_);
    std::memcpy(buffer, spare_ + spareBegin_, n);
    spareBegin_ += n;
    return n;
  }
  const std::size_t held = spareEnd_ - spareBegin_;
  std::memcpy(buffer, spare_ + spareBegin_, held);
  spareBegin_ = spareEnd_;
  return held > 0 ? held : DecodeInto(buffer, size);
}

void DecodingSource::NoteReplacements(const char* decoded) {
  // One offset per line is enough: one that follows another with no line
  // end between them is left out, so a huge line of bad bytes notes few.
  std::size_t kept = 0;
  bool any = false;
  for (const std::size_t at : found_) {
    if (any && !ForEachMatch<'\r', '\n', '\x1A'>(decoded + kept, at - kept,
                                                 [](std::size_t) { return true; }))
      continue;
    replaced_.push_back(produced_ + at);
    kept = at;
    any = true;
  }
  found_.clear();
}

bool DecodingSource::ReplacedBefore(std::uint64_t offset) {
  const std::size_t first = forgotten_;
  while (forgotten_ < replaced_.size() && replaced_[forgotten_] < offset) ++forgotten_;
  const bool any = forgotten_ != first;
  // Only offsets still ahead of the reader are kept.
  if (forgotten_ * 2 >= replaced_.size()) {
    replaced_.erase(replaced_.begin(), replaced_.begin() + static_cast<std::ptrdiff_t>(forgotten_));
    forgotten_ = 0;
  }
  return any;
}

std::size_t DecodingSource::DecodeInto(char* buffer, std::size_t size) {
  if (atStart_) {
    atStart_ = false;
    DropMark();
  }
  for (;;) {
    const Decoded decoded =
        Decode(encoding_, input_.get() + begin_, end_ - begin_, buffer, size, exhausted_, &found_);
    begin_ += decoded.consumed;
    if (!found_.empty()) NoteReplacements(buffer);
    produced_ += decoded.produced;
    if (decoded.produced > 0 || exhausted_) return decoded.produced;
    // At most an unfinished sequence is left: keep it and read on.
    std::memmove(input_.get(), input_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    FillTo(end_ + 1);
  }
}

void AppendNarrowed(std::string& out, std::string_view utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  // A character never narrows to more than one byte.
  const std::size_t before = out.size();
  out.resize(before + n);
  char* put = out.data() + before;
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      *put++ = static_cast<char>(b);
      ++i;
      continue;
    }
    if (IsTwoByteCharacter(p + i, n - i)) {
      *put++ = Narrow(static_cast<char32_t>((b & 0x1F) << 6 | (p[i + 1] & 0x3F)));
      i += 2;
      continue;
    }
    // Well formed, as the decoder wrote it; a stray byte counts as one '?'.
    const Lead lead = ReadLead(b);
    char32_t c = b & (0x3F >> lead.following);
    std::size_t k = 1;
    for (; k <= lead.following && i + k < n && (p[i + k] & 0xC0) == 0x80; ++k)
      c = (c << 6) | (p[i + k] & 0x3F);
    *put++ = lead.valid && k > lead.following ? Narrow(c) : '?';
    i += k;
  }
  out.resize(static_cast<std::size_t>(put - out.data()));
}

void AppendWidened(std::string& out, std::string_view windows1251) {
  // The UTF-8 form of each byte of the upper half, at most three bytes.
  struct Form {
    char bytes[kLongestCharacter];
    std::size_t size;
  };
  static const auto kForms = [] {
    std::array<Form, 128> forms{};
    for (std::size_t i = 0; i < forms.size(); ++i)
      forms[i].size = PutUtf8(forms[i].bytes, kUpperHalf[i] != 0 ? kUpperHalf[i] : U'?');
    return forms;
  }();
  // Written through a pointer into room for the longest result, a piece at
  // a time so that a huge text does not ask for four times its length: an
  // append per character would check the capacity and call memcpy each time.
  constexpr std::size_t kPiece = 4096;
  for (std::size_t at = 0; at < windows1251.size(); at += kPiece) {
    const std::string_view piece = windows1251.substr(at, kPiece);
    const std::size_t start = out.size();
    out.resize(start + piece.size() * kLongestCharacter);
    char* p = out.data() + start;
    for (const char c : piece) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x80) {
        *p++ = c;
      } else {
        const Form& form = kForms[byte - 0x80];
        std::memcpy(p, form.bytes, kLongestCharacter);
        p += form.size;
      }
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
  }
}

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    Lead lead = ReadLead(p[i]);
    if (!lead.valid || text.size() - i <= lead.following) return false;
    for (std::size_t k = 1; k <= lead.following; ++k) {
      if (p[i + k] < lead.low || p[i + k] > lead.high) return false;
      lead.low = 0x80;
      lead.high = 0xBF;
    }
    i += lead.following + 1;
  }
  return true;
}

void RepairUtf8(std::string& text) {
  if (IsValidUtf8(text)) return;
  // No byte gives more than one, and the room beyond the input's size lets
  // the decoder take every character.
  std::string out(text.size() + kLongestCharacter, '\0');
  const Decoded decoded = DecodeUtf8(reinterpret_cast<const unsigned char*>(text.data()),
                                     text.size(), out.data(), out.size(), true, nullptr);
  out.resize(decoded.produced);
  text = std::move(out);
}

}  // namespace tavrinok
