// The Windows-1251 mapping and the decoders against glibc's iconv, for
// every code point.
#include <gtest/gtest.h>
#include <iconv.h>

#include <stdexcept>
#include <string>
#include <tuple>

#include "conversion/sources/table_encoding.h"
#include "test_support.h"

namespace tavrinok {
namespace {

using testing_support::Decode;

constexpr char32_t kLastCodePoint = 0x10FFFF;

bool IsSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

// glibc's converter between two encodings.
class Iconv {
 public:
  // Throws when glibc has no converter for the pair, so a test stops instead of comparing against
  // nothing.
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("iconv ") + to);
  }
  ~Iconv() { iconv_close(cd_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // Empty when it rejects the text.
  std::string operator()(const std::string& text) {
    // Four output bytes for each input byte, plus slack. If the room ran out, iconv would return
    // -1 and the text would read as rejected.
    std::string out(text.size() * 4 + 16, '\0');
    // iconv's input pointer is not const, though iconv only reads through it.
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* put = out.data();
    std::size_t outLeft = out.size();
    const bool ok = iconv(cd_, &in, &inLeft, &put, &outLeft) != static_cast<std::size_t>(-1);
    // Resets the converter's shift state, since one converter is reused for every code point.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    if (!ok) return {};
    out.resize(out.size() - outLeft);
    return out;
  }

 private:
  iconv_t cd_;
};

// Four little-endian bytes, as UTF-32LE wants: U+0416 becomes 16 04 00 00.
std::string Utf32(char32_t c) {
  return {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8 & 0xFF),
          static_cast<char>(c >> 16 & 0xFF), static_cast<char>(c >> 24)};
}

// Every scalar value in order, and what glibc makes of each in Windows-1251
// ('?' where it has no byte).
struct AllCodePoints {
  std::string utf32;
  std::string windows1251;
};

const AllCodePoints& All() {
  // Built once and shared by every test. It holds the 1,112,064 scalar values (0x110000 less the
  // 2,048 surrogates), converted one at a time so that each unmapped one stands alone as '?'.
  static const AllCodePoints all = [] {
    AllCodePoints a;
    Iconv toWindows1251("WINDOWS-1251", "UTF-32LE");
    for (char32_t c = 0; c <= kLastCodePoint; ++c) {
      if (IsSurrogate(c)) continue;
      a.utf32 += Utf32(c);
      const std::string byte = toWindows1251(Utf32(c));
      a.windows1251 += byte.size() == 1 ? byte[0] : '?';
    }
    return a;
  }();
  return all;
}

TEST(Windows1251Mapping, MatchesIconvForEveryCodePoint) {
  const std::string& expected = All().windows1251;
  // i walks the expected bytes in the same order, skipping surrogates in step with All().
  std::size_t i = 0;
  for (char32_t c = 0; c <= kLastCodePoint; ++c) {
    if (IsSurrogate(c)) continue;
    ASSERT_EQ(ToWindows1251(c), expected[i++]) << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

struct Unicode {
  const char* iconvName;
  TableEncoding encoding;
};

// The whole range of code points through each decoder, handed over in
// pieces that cut sequences anywhere.
class EveryCodePoint : public testing::TestWithParam<std::tuple<Unicode, std::size_t>> {};

TEST_P(EveryCodePoint, DecodesAsIconvMapsIt) {
  const auto& [unicode, chunk] = GetParam();
  // The whole range as one text; an empty result would mean iconv refused it.
  const std::string text = Iconv(unicode.iconvName, "UTF-32LE")(All().utf32);
  ASSERT_FALSE(text.empty());
  // Every decoder must give the same Windows-1251 bytes that glibc gives, each '?' included.
  EXPECT_EQ(Decode(text, unicode.encoding, chunk, 4099), All().windows1251);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, EveryCodePoint,
    testing::Combine(testing::Values(Unicode{"UTF-8", TableEncoding::kUtf8},
                                     Unicode{"UTF-16LE", TableEncoding::kUtf16Le},
                                     Unicode{"UTF-16BE", TableEncoding::kUtf16Be}),
                     testing::Values(std::size_t{7}, std::size_t{1} << 20)),
    [](const auto& info) {
      std::string name = std::get<0>(info.param).iconvName;
      // Test names may hold only letters, digits and underscores, so UTF-16LE becomes
      // UTF16LE_chunk7.
      std::erase(name, '-');
      return name + "_chunk" + std::to_string(std::get<1>(info.param));
    });

}  // namespace
}  // namespace tavrinok
