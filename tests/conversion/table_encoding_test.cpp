/*
 * Tests the reading side of table encodings. DecodingSource turns UTF-8 or UTF-16 bytes from a
 * source into Windows-1251 bytes, giving '?' for anything unreadable or without a Windows-1251
 * byte. ResolveEncoding decides from a source's bytes which encoding kAuto means. MemorySource
 * hands the bytes over in pieces of a chosen size, so every case runs with characters and marks
 * cut at different places, and no result may depend on the cut. A random test holds the
 * sixteen-byte fast path to the byte-by-byte one.
 */
#include "conversion/sources/table_encoding.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "test_support.h"

namespace tavrinok {
namespace {

using namespace std::string_literals;
using testing_support::Decode;
using testing_support::MemorySource;

// bytes go in through a source of the given encoding, and decoded is the Windows-1251 text
// expected out.
struct DecodeCase {
  std::string name;
  TableEncoding encoding;
  std::string bytes;
  std::string decoded;
};

class DecodingSourceTest : public testing::TestWithParam<std::tuple<DecodeCase, std::size_t>> {};

TEST_P(DecodingSourceTest, Decodes) {
  const auto& [c, chunk] = GetParam();
  EXPECT_EQ(Decode(c.bytes, c.encoding, chunk), c.decoded);
  // Reads of a single byte as well: no character may be lost between them.
  EXPECT_EQ(Decode(c.bytes, c.encoding, chunk, 1), c.decoded);
}

using enum TableEncoding;

// One leading mark is dropped, while a second stays and becomes an unmappable '?'. Each maximal
// ill-formed subpart gives one '?', so overlong forms, surrogates and values past U+10FFFF turn
// every byte into '?'. An odd last UTF-16 byte and a lone surrogate give one '?' each. Ctrl-Z is
// passed through, and Windows-1251 input comes out byte for byte.
const DecodeCase kDecodeCases[] = {
    {"Utf8MarkDropped", kUtf8,
     "\xEF\xBB\xBF"
     "a\tb",
     "a\tb"},
    {"Utf8MarkOnly", kUtf8, "\xEF\xBB\xBF", ""},
    {"Utf8SecondMarkKept", kUtf8,
     "\xEF\xBB\xBF\xEF\xBB\xBF"
     "a",
     "?a"},
    {"Utf8Cyrillic", kUtf8, "Озеро Ёж", "\xCE\xE7\xE5\xF0\xEE \xA8\xE6"},
    {"Utf8Punctuation", kUtf8, "№«»€\u00A0—", "\xB9\xAB\xBB\x88\xA0\x97"},
    {"Utf8OutsideWindows1251", kUtf8, "é中😀x", "???x"},
    // Unicode's own example of maximal subparts: F1 80 80 | E1 80 | C2 | 80 | 80 BF.
    {"Utf8MaximalSubparts", kUtf8,
     "a\xF1\x80\x80\xE1\x80\xC2"
     "b\x80"
     "c\x80\xBF"
     "d",
     "a???b?c??d"},
    {"Utf8Overlong", kUtf8, "\xC0\xAF\xE0\x80\xAF", "?????"},
    {"Utf8Surrogate", kUtf8, "\xED\xA0\x80\xED\xBF\xBF", "??????"},
    {"Utf8PastLastCodePoint", kUtf8, "\xF4\x90\x80\x80\xF5", "?????"},
    {"Utf8CutAtTheEnd", kUtf8, "a\xE2\x82", "a?"},
    {"Utf8MarkThenInvalid", kUtf8, "\xEF\xBB\xBF\xFF\xC3x", "??x"},
    {"Utf8CtrlZ", kUtf8, "a\x1A\xD0\x96", "a\x1A\xC6"},
    {"Utf16LeMarkDropped", kUtf16Le,
     "\xFF\xFE"
     "A\0\t\0\x16\x04"s,
     "A\t\xC6"},
    {"Utf16LeWithoutMark", kUtf16Le, "\x01\x04\x16\x21"s, "\xA8\xB9"},
    {"Utf16LeOtherMarkKept", kUtf16Le,
     "\xFE\xFF"
     "A\0"s,
     "?A"},
    {"Utf16LeMarkOnly", kUtf16Le, "\xFF\xFE", ""},
    {"Utf16LeOddLastByte", kUtf16Le,
     "\xFF\xFE"
     "A\0B"s,
     "A?"},
    {"Utf16LePair", kUtf16Le,
     "\x3D\xD8\x00\xDE"
     "A\0"s,
     "?A"},
    {"Utf16LeLoneHigh", kUtf16Le,
     "\x00\xD8"
     "A\0"s,
     "?A"},
    {"Utf16LeLoneLow", kUtf16Le, "\x00\xDC\x00\xDC"s, "??"},
    {"Utf16LeHighAtTheEnd", kUtf16Le, "A\0\x00\xD8"s, "A?"},
    {"Utf16LeHighThenOddByte", kUtf16Le, "\x00\xD8\x00"s, "??"},
    {"Utf16BeMarkDropped", kUtf16Be, "\xFE\xFF\x04\x01\0\r\0\n"s, "\xA8\r\n"},
    {"Utf16BeOddLastByte", kUtf16Be, "\0A\x04"s, "A?"},
    {"Utf16BePair", kUtf16Be, "\xD8\x3D\xDE\x00"s, "?"},
    {"Windows1251Untouched", kWindows1251, "\xEF\xBB\xBF\xC0\x98\0\x1A"s,
     "\xEF\xBB\xBF\xC0\x98\0\x1A"s},
};

// Pieces of one, two and three bytes cut every mark and sequence at each place, while 1 << 20
// hands the case over whole.
INSTANTIATE_TEST_SUITE_P(Cases, DecodingSourceTest,
                         testing::Combine(testing::ValuesIn(kDecodeCases),
                                          testing::Values(std::size_t{1}, std::size_t{2},
                                                          std::size_t{3}, std::size_t{1} << 20)),
                         [](const auto& info) {
                           return std::get<0>(info.param).name + "_chunk" +
                                  std::to_string(std::get<1>(info.param));
                         });

// Each line takes 19 to 23 bytes of UTF-8 (six two-byte letters, a space, the three-byte sign, the
// number and CR LF), so the table runs past two megabytes and the decoder must refill many times.
TEST(DecodingSourceTest, DecodesTablesLongerThanItsBuffer) {
  std::string utf8, expected;
  for (int i = 0; i < 100000; ++i) {
    utf8 += "Родник №" + std::to_string(i) + "\r\n";
    expected += "\xD0\xEE\xE4\xED\xE8\xEA \xB9" + std::to_string(i) + "\r\n";
  }
  EXPECT_EQ(Decode(utf8, kUtf8, 1 << 20), expected);
}

// requested is the user's choice, and resolved is what ResolveEncoding must settle on.
struct ResolveCase {
  std::string name;
  std::string bytes;
  TableEncoding requested;
  TableEncoding resolved;
};

class ResolveEncodingTest : public testing::TestWithParam<std::tuple<ResolveCase, std::size_t>> {};

TEST_P(ResolveEncodingTest, Resolves) {
  const auto& [c, chunk] = GetParam();
  MemorySource source(c.bytes, chunk);
  EXPECT_EQ(ResolveEncoding(source, c.requested), c.resolved);
}

// 70000 ASCII bytes push what follows far into the text; the cases below show that bytes there
// still count toward the choice.
const std::string kPastFirstRead(70000, 'a');

// An empty or all-ASCII text resolves to Windows-1251. A full mark decides even when invalid bytes
// follow, but the first two bytes of the UTF-8 mark do not. Between valid and invalid UTF-8 lines,
// two valid lines against one invalid give UTF-8, and one valid against two give Windows-1251.
const ResolveCase kResolveCases[] = {
    {"Empty", "", kAuto, kWindows1251},
    {"Ascii", "WPT1\t53\t12.5\t50\t25\r\n", kAuto, kWindows1251},
    {"Windows1251Cyrillic", "\xCE\xE7\xE5\xF0\xEE", kAuto, kWindows1251},
    {"Utf8Cyrillic", "Озеро", kAuto, kUtf8},
    {"Utf8FourBytes", "a😀", kAuto, kUtf8},
    {"Utf8Mark",
     "\xEF\xBB\xBF"
     "abc",
     kAuto, kUtf8},
    {"Utf8MarkOnly", "\xEF\xBB\xBF", kAuto, kUtf8},
    {"Utf8MarkThenInvalid", "\xEF\xBB\xBF\xFF\xFE", kAuto, kUtf8},
    {"Utf16LeMark",
     "\xFF\xFE"
     "A\0"s,
     kAuto, kUtf16Le},
    {"Utf16LeMarkOnly", "\xFF\xFE", kAuto, kUtf16Le},
    {"Utf16BeMark", "\xFE\xFF\0A"s, kAuto, kUtf16Be},
    // Without a mark, UTF-16 is known by the zero bytes of its ASCII.
    {"Utf16LeWithoutMark", "A\0B\0"s, kAuto, kUtf16Le},
    {"Utf16BeWithoutMark", "\0A\0B"s, kAuto, kUtf16Be},
    {"Utf16LeCyrillicWithoutMark",
     "\x1E\x04\x37\x04\t\0"
     "5\0"
     "3\0\r\0\n\0"s,
     kAuto, kUtf16Le},
    {"ZeroBytesHereAndThere", "A\tB\0C\r\nDD\0DDDDDD\r\n"s, kAuto, kWindows1251},
    {"ZeroBytesAtBothOffsets", "A\0\0B\0C\0\0"s, kAuto, kWindows1251},
    // A few lines of UTF-8 text that are not: pasted from a Windows-1251
    // table, or cut by a line end.
    {"Utf8WithAStrayByte", "Озеро\r\nЛес\r\nW\t\xC6\r\n", kAuto, kUtf8},
    {"Utf8SequenceCutByALineEnd", "Озеро\xD0\r\nЛес\nПоле\r", kAuto, kUtf8},
    {"Utf8MostlyInvalid", "Озеро\r\n\xCB\xE5\xF1\r\n\xCF\xEE\xEB\xE5\r\n", kAuto, kWindows1251},
    // Windows-1251 text may pair up as UTF-8 by accident (Ж and »).
    {"Windows1251WithAValidLine", "\xC6\xBB\r\n\xCE\xE7\r\n\xCB\xE5\r\n", kAuto, kWindows1251},
    {"CutMark", "\xEF\xBB", kAuto, kWindows1251},
    // Only what the reader reads counts: bytes after a Ctrl-Z never do.
    {"Utf8AfterCtrlZ",
     "abc\x1A"
     "Озеро",
     kAuto, kWindows1251},
    {"InvalidAfterCtrlZ", "Озеро\x1A\xFF", kAuto, kUtf8},
    {"SequenceCutByCtrlZ", "Озеро\xD0\x1A\x96", kAuto, kWindows1251},
    {"SequenceCutAtTheEnd", "Озеро\xD0", kAuto, kWindows1251},
    {"Overlong", "\xC0\xAF", kAuto, kWindows1251},
    {"Surrogate", "\xED\xA0\x80", kAuto, kWindows1251},
    {"PastLastCodePoint", "\xF4\x90\x80\x80", kAuto, kWindows1251},
    {"Utf8PastFirstRead", kPastFirstRead + "Ж", kAuto, kUtf8},
    {"InvalidPastFirstRead", "Ж" + kPastFirstRead + "\xC6", kAuto, kWindows1251},
    {"StrayLinePastFirstRead", "Ж\r\nЖ\r\n" + kPastFirstRead + "\xC6", kAuto, kUtf8},
    // An explicit encoding holds whatever the bytes say.
    {"ExplicitWindows1251",
     "\xEF\xBB\xBF"
     "Озеро",
     kWindows1251, kWindows1251},
    {"ExplicitUtf8", "\xCE\xE7\xE5\xF0\xEE", kUtf8, kUtf8},
    {"ExplicitUtf16Le", "\xFE\xFF", kUtf16Le, kUtf16Le},
    {"ExplicitUtf16Be", "Озеро", kUtf16Be, kUtf16Be},
};

// The choice must be the same whether the source gives one byte per read or everything at once.
INSTANTIATE_TEST_SUITE_P(Cases, ResolveEncodingTest,
                         testing::Combine(testing::ValuesIn(kResolveCases),
                                          testing::Values(std::size_t{1}, std::size_t{1} << 20)),
                         [](const auto& info) {
                           return std::get<0>(info.param).name + "_chunk" +
                                  std::to_string(std::get<1>(info.param));
                         });

// Sixteen bytes are checked at once where a whole read allows it; read one
// byte at a time, every character goes the byte-by-byte way.
std::string DecodedUtf8(const std::string& bytes, std::size_t chunk, std::size_t readSize) {
  // chunk is how many bytes the raw source gives per read, and readSize is how many the test asks
  // of the decoder each time.
  MemorySource raw(bytes, chunk);
  DecodingSource source(raw, kUtf8);
  std::string out;
  std::string buffer(readSize, '\0');
  // Read returns 0 only at the end, so the loop drains the decoder.
  for (std::size_t n; (n = source.Read(buffer.data(), buffer.size())) != 0;)
    out.append(buffer, 0, n);
  return out;
}

TEST(Utf8FastPathTest, AgreesWithByteByByteOnRandomText) {
  // Pieces that sit in and across sixteen-byte blocks: ASCII, Cyrillic, the
  // longer characters, and every kind of broken sequence.
  const std::vector<std::string> pieces = {"a",
                                           "WP0001\t",
                                           "\r\n",
                                           "Ж",
                                           "ё",
                                           "Ф",
                                           "Юг",
                                           "\x1A",
                                           "\xC2\x80",
                                           "\xDF\xBF",
                                           "€",
                                           "😀",
                                           "\x80",
                                           "\xBF",
                                           "\xC0\xAF",
                                           "\xC1",
                                           "\xD0",
                                           "\xE0\x80",
                                           "\xED\xA0\x80",
                                           "\xF4\x90",
                                           "\xFF"};
  std::mt19937 random(20261216);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> rare(0, 40);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    // Lengths cycle through 0 to 119, 25 rounds each; the last piece added may run past the
    // length.
    const std::size_t length = static_cast<std::size_t>(round % 120);
    while (text.size() < length) {
      // Mostly ASCII and Cyrillic, as tables are; now and then anything.
      const std::size_t piece = rare(random) == 0 ? pick(random) : pick(random) % 7;
      text += pieces[piece];
    }
    SCOPED_TRACE(testing::PrintToString(text));
    // The whole text read 4096 bytes at a time can take the fast path, while one-byte pieces and
    // reads never can, so the two must agree.
    EXPECT_EQ(DecodedUtf8(text, static_cast<std::size_t>(-1), 4096), DecodedUtf8(text, 1, 1));
    MemorySource whole(text);
    MemorySource byByte(text, 1);
    // The encoding guess must not change with how the bytes arrive either.
    EXPECT_EQ(ResolveEncoding(whole, kAuto), ResolveEncoding(byByte, kAuto));
  }
}

}  // namespace
}  // namespace tavrinok
