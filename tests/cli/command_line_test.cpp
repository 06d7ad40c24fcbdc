#include "cli/command_line.h"

#include <gtest/gtest.h>

#include "cli/terminal_boxes.h"

namespace tavrinok::cli {
namespace {

TEST(ParseCommandLineTest, ReadsOptionsAndThreePaths) {
  const Command command =
      ParseCommandLine({"--no", "--decimal-separator", ",", "in.txt", "--", "-out.wpt", "o.plt"});
  const auto* request = std::get_if<ConvertRequest>(&command);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->answer, Preset::kNo);
  EXPECT_EQ(request->decimalSeparator, ',');
  EXPECT_EQ(request->paths.source, "in.txt");
  EXPECT_EQ(request->paths.waypoints, "-out.wpt");
  EXPECT_EQ(request->paths.tracks, "o.plt");
}

TEST(ParseCommandLineTest, RejectsWrongUsage) {
  std::vector<std::vector<std::string>> wrong = {
      {},
      {"a", "b"},
      {"a", "b", "c", "d"},
      {"--yes", "--no", "a", "b", "c"},
      {"--decimal-separator", "ab", "a", "b", "c"},
      {"a", "b", "c", "--decimal-separator"},
      {"--quiet", "a", "b", "c"},
  };
  for (const char* taken : {"5", "+", "-", "e", "E", " ", "\t", "\r", "\n"})
    wrong.push_back({"--decimal-separator", taken, "a", "b", "c"});
  for (const auto& arguments : wrong)
    EXPECT_TRUE(std::holds_alternative<UsageError>(ParseCommandLine(arguments)))
        << testing::PrintToString(arguments);
}

TEST(IsYesTest, AcceptsYesInEnglishAndRussianOnly) {
  for (const char* yes : {"y", "Y", "yes", " YES\r", "д", "Д", "да", "Да", "ДА", "дА"})
    EXPECT_TRUE(IsYes(yes)) << yes;
  for (const char* no : {"", "n", "no", "yep", "нет", "д а"}) EXPECT_FALSE(IsYes(no)) << no;
}

}  // namespace
}  // namespace tavrinok::cli
