/*
 * Checks how ParseCommandLine turns argument lists into either a ConvertRequest or a UsageError. A
 * ConvertRequest carries the answer preset, the decimal separator, the encoding, the datum and
 * three paths. Also checks which typed replies IsYes counts as yes.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include "cli/terminal_boxes.h"

namespace tavrinok::cli {
namespace {

TEST(ParseCommandLineTest, ReadsOptionsAndThreePaths) {
  // "--" ends the options, so "-out.wpt" is taken as the waypoint path and not as an option.
  const Command command =
      ParseCommandLine({"--no", "--decimal-separator", ",", "in.txt", "--", "-out.wpt", "o.plt"});
  const auto* request = std::get_if<ConvertRequest>(&command);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->answer, Preset::kNo);
  EXPECT_EQ(request->decimalSeparator, ',');
  EXPECT_EQ(request->paths.source, "in.txt");
  EXPECT_EQ(request->paths.waypoints, "-out.wpt");
  EXPECT_EQ(request->paths.tracks, "o.plt");
  // Neither option is given here, so both stay at kAuto.
  EXPECT_EQ(request->options.encoding, TableEncoding::kAuto);
  EXPECT_EQ(request->options.datum, Datum::kAuto);
}

TEST(ParseCommandLineTest, ReadsTheEncoding) {
  // Names are matched exactly and in lower case; "UTF8" and "koi8-r" are refused in
  // RejectsWrongUsage.
  const std::pair<const char*, TableEncoding> names[] = {
      {"auto", TableEncoding::kAuto},        {"windows-1251", TableEncoding::kWindows1251},
      {"utf-8", TableEncoding::kUtf8},       {"utf-16le", TableEncoding::kUtf16Le},
      {"utf-16be", TableEncoding::kUtf16Be},
  };
  for (const auto& [name, encoding] : names) {
    const Command command = ParseCommandLine({"--encoding", name, "in.txt", "o.wpt", "o.plt"});
    const auto* request = std::get_if<ConvertRequest>(&command);
    ASSERT_NE(request, nullptr) << name;
    EXPECT_EQ(request->options.encoding, encoding) << name;
  }
}

TEST(ParseCommandLineTest, ReadsTheDatum) {
  const std::pair<const char*, Datum> names[] = {
      {"auto", Datum::kAuto}, {"wgs84", Datum::kWgs84}, {"sk42", Datum::kSk42}};
  for (const auto& [name, datum] : names) {
    // An option between the paths is read too, so options and paths may be mixed.
    const Command command = ParseCommandLine({"in.txt", "--datum", name, "o.wpt", "o.plt"});
    const auto* request = std::get_if<ConvertRequest>(&command);
    ASSERT_NE(request, nullptr) << name;
    EXPECT_EQ(request->options.datum, datum) << name;
  }
}

TEST(ParseCommandLineTest, RejectsWrongUsage) {
  // Each list must give UsageError: a path count other than three, both --yes and --no, a
  // separator of two characters or none, an unknown option, an option missing its value, or an
  // empty path, even after "--".
  std::vector<std::vector<std::string>> wrong = {
      {},
      {"a", "b"},
      {"a", "b", "c", "d"},
      {"--yes", "--no", "a", "b", "c"},
      {"--decimal-separator", "ab", "a", "b", "c"},
      {"a", "b", "c", "--decimal-separator"},
      {"--quiet", "a", "b", "c"},
      {"--encoding", "koi8-r", "a", "b", "c"},
      {"--encoding", "UTF8", "a", "b", "c"},
      {"a", "b", "c", "--encoding"},
      {"--datum", "SK-42", "a", "b", "c"},
      {"a", "b", "c", "--datum"},
      {"", "b", "c"},
      {"a", "", "c"},
      {"--", "a", "b", ""},
  };
  // Digits, signs, exponent letters and blank characters are refused as the decimal separator as
  // well.
  for (const char* taken : {"5", "+", "-", "e", "E", " ", "\t", "\r", "\n"})
    wrong.push_back({"--decimal-separator", taken, "a", "b", "c"});
  for (const auto& arguments : wrong)
    EXPECT_TRUE(std::holds_alternative<UsageError>(ParseCommandLine(arguments)))
        << testing::PrintToString(arguments);
}

TEST(IsYesTest, AcceptsYesInEnglishAndRussianOnly) {
  // Case does not matter and surrounding blanks such as "\r" are trimmed; "yep" and "д а" show
  // that only the whole word counts.
  for (const char* yes : {"y", "Y", "yes", " YES\r", "д", "Д", "да", "Да", "ДА", "дА"})
    EXPECT_TRUE(IsYes(yes)) << yes;
  for (const char* no : {"", "n", "no", "yep", "нет", "д а"}) EXPECT_FALSE(IsYes(no)) << no;
}

}  // namespace
}  // namespace tavrinok::cli
