#include "conversion/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace tavrinok {
namespace {

using namespace std::string_literals;
using testing_support::MemorySource;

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

}  // namespace
}  // namespace tavrinok
