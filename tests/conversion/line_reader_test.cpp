/*
 * Named cases run through ReadLine at three read sizes, then a line longer than the reader's
 * buffer, then random inputs held to the byte-by-byte ReferenceLines, where ReadRecord's line and
 * each of its cells must match the reference line and SplitLine of it.
 */
#include "conversion/sources/line_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "test_support.h"

namespace tavrinok {
namespace {

using namespace std::string_literals;
using testing_support::MemorySource;

// Collects lines until ReadLine returns false; chunk is the size of each read that MemorySource
// hands over.
std::vector<std::string> ReadAll(const std::string& bytes, std::size_t chunk) {
  MemorySource source(bytes, chunk);
  LineReader reader(source);
  std::vector<std::string> lines;
  for (std::string line; reader.ReadLine(line);) lines.push_back(line);
  return lines;
}

struct LinesCase {
  std::string name;
  std::string bytes;
  std::vector<std::string> lines;
};

class LineReaderTest : public testing::TestWithParam<std::tuple<LinesCase, std::size_t>> {};

TEST_P(LineReaderTest, CutsLines) {
  const auto& [c, chunk] = GetParam();
  EXPECT_EQ(ReadAll(c.bytes, chunk), c.lines);
}

// LfThenCr gives an empty line because LF then CR are two ends, while CrCrLf gives one because CR
// LF is a single end; ZeroBytesAreData needs the s suffix, since a plain literal would stop at the
// zero byte.
const LinesCase kLineCases[] = {
    {"Empty", "", {}},
    {"CrLf", "a\r\nb\r\n", {"a", "b"}},
    {"BareCr", "a\rb\r", {"a", "b"}},
    {"BareLf", "a\nb\n", {"a", "b"}},
    {"NoFinalLineEnd", "a\r\nb", {"a", "b"}},
    {"EmptyLines", "\r\n\r\n\n", {"", "", ""}},
    {"LfThenCr", "a\n\rb", {"a", "", "b"}},
    {"CrCrLf", "a\r\r\nb", {"a", "", "b"}},
    {"CtrlZEndsInput",
     "a\r\nb\x1A"
     "c\r\nd",
     {"a", "b"}},
    {"CtrlZAfterLineEnd", "a\r\n\x1A\r\nb", {"a"}},
    {"CtrlZFirst",
     "\x1A"
     "a",
     {}},
    {"ZeroBytesAreData", "a\0b\r\n"s, {"a\0b"s}},
    {"TabsAreData", "a\tb\t\r\n", {"a\tb\t"}},
};

// Read size 1 splits every CR LF across reads, and 1 << 20 exceeds every case's bytes.
INSTANTIATE_TEST_SUITE_P(Cases, LineReaderTest,
                         testing::Combine(testing::ValuesIn(kLineCases),
                                          testing::Values(std::size_t{1}, std::size_t{2},
                                                          std::size_t{1} << 20)),
                         [](const auto& info) {
                           return std::get<0>(info.param).name + "_chunk" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST(LineReaderTest, ReadsLinesLongerThanItsBuffer) {
  const std::string longLine(300000, 'x');
  EXPECT_EQ(ReadAll(longLine + "\r\n" + longLine, 1 << 20),
            (std::vector<std::string>{longLine, longLine}));
}

// The rules byte by byte, to hold the block scan to: CR, CR LF and LF end a
// line, Ctrl-Z ends the input, and the end of the bytes ends the last line.
std::vector<std::string> ReferenceLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  // Set only when a byte is added to the line, so input ending in a line end adds no empty last
  // line: "a\r\n" gives only a.
  bool open = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\x1A') break;
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
      // The bound check keeps a CR at the very end from reading past the string.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      continue;
    }
    line += c;
    open = true;
  }
  if (open) lines.push_back(line);
  return lines;
}

// Random tables of TABs, line ends and Ctrl-Z among text, with lines short
// and long around the scan's 64-byte blocks and its 64 KiB buffer, handed
// over in reads of many sizes: every line and its cells as the rules give.
TEST(LineReaderTest, RecordsAreTheRulesLinesCutIntoCells) {
  // A fixed seed makes every round repeat exactly; next keeps the top 31 bits of the 64-bit linear
  // congruential state, since its low bits cycle quickly.
  std::uint64_t state = 20261217;
  const auto next = [&state](std::uint64_t bound) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return (state >> 33) % bound;
  };
  // Indexes 0–2 are TAB, so next(3) adds only cell separators; one pick in fifty uses next(7) and
  // can put a CR, LF or Ctrl-Z inside a line.
  const std::string delimiters = "\t\t\t\r\n\r\x1A";
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    const std::size_t lines = 1 + next(40);
    for (std::size_t l = 0; l < lines; ++l) {
      // One line in eight is 60000–69999 bytes, so it can straddle the 65536-byte buffer.
      const std::size_t length = next(8) == 0 ? 60000 + next(10000) : next(150);
      for (std::size_t i = 0; i < length; ++i)
        bytes += next(6) == 0 ? delimiters[next(next(50) == 0 ? 7 : 3)]
                              : static_cast<char>('a' + next(3));
      bytes += next(3) == 0 ? "\r\n" : next(2) == 0 ? "\r" : "\n";
    }
    // The cut may fall mid-line, between CR and LF, or leave nothing at all.
    if (next(2) == 0) bytes.resize(next(bytes.size() + 1));  // the last line may have no end
    const std::vector<std::string> expected = ReferenceLines(bytes);
    for (const std::size_t chunk :
         {std::size_t{1} + next(100), std::size_t{65536} + next(200), std::size_t{1} << 20}) {
      MemorySource source(bytes, chunk);
      LineReader reader(source);
      SourceRecord record;
      std::string_view line;
      std::size_t read = 0;
      for (; reader.ReadRecord(record, line); ++read) {
        // Checked before indexing, so a reader yielding extra records fails instead of reading
        // past expected.
        ASSERT_LT(read, expected.size()) << "round " << round << ", chunk " << chunk;
        ASSERT_EQ(line, expected[read]) << "round " << round << ", chunk " << chunk;
        const SourceRecord want = SplitLine(expected[read]);
        for (std::size_t f = 0; f < kFieldCount; ++f)
          ASSERT_EQ(record.fields[f], want.fields[f])
              << "round " << round << ", chunk " << chunk << ", line " << read << ", cell " << f;
      }
      EXPECT_EQ(read, expected.size()) << "round " << round << ", chunk " << chunk;
    }
  }
}

}  // namespace
}  // namespace tavrinok
