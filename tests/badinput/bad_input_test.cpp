// Tables no spreadsheet writes: a line of a hundred megabytes, nothing but
// TABs, zero bytes everywhere. The run must end in its normal message with
// well-formed files (or none), however odd the bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "conversion/convert_table.h"
#include "conversion/text_rules.h"

namespace tavrinok {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class RecordingBoxes final : public MessageBoxes {
 public:
  void Warning(const std::string& text) override { texts.push_back("warning: " + text); }
  Answer Confirmation(const std::string& text) override {
    texts.push_back("question: " + text);
    return Answer::kYes;
  }
  void Information(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

const std::string kWaypointHeader =
    "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nmagellan\r\n";

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BadInput : public testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparator('.');
    char pattern[] = "/tmp/tavrinok-badinput-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    source_ = dir_ / "table.txt";
    waypoints_ = dir_ / "points.wpt";
    track_ = dir_ / "points.plt";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes the table, runs the conversion and returns the boxes shown.
  std::vector<std::string> Convert(const std::string& table) {
    { std::ofstream(source_, std::ios::binary) << table; }
    RecordingBoxes boxes;
    ConvertTable({source_, waypoints_, track_}, boxes);
    return boxes.texts;
  }

  void ExpectNoPoints(const std::string& table) {
    EXPECT_EQ(Convert(table), std::vector<std::string>{"warning: " + NoPointsText(source_)});
    EXPECT_FALSE(fs::exists(waypoints_));
    EXPECT_FALSE(fs::exists(track_));
  }

  fs::path dir_;
  std::string source_;
  std::string waypoints_;
  std::string track_;
};

constexpr std::size_t kHundredMegabytes = 100u << 20;
const std::string kGoodLine = "NEXT\t54\t30\t51\t15\t10\tafter\tP\r\n";
const std::string kNextWaypoint =
    ",NEXT, 54.500000,51.250000,0,0,0,3,0,65535,after, 0,0,0,33,6,0,17,0,10.0,2,,,\r\n";

// A 100 MB description is written whole, its commas as 0xD1; the line after
// it still converts.
TEST_F(BadInput, HundredMegabyteDescriptionIsWrittenWhole) {
  std::string text(kHundredMegabytes, 'x');
  for (std::size_t i = 0; i < text.size(); i += 4096) text[i] = ',';
  std::string written = text;
  for (std::size_t i = 0; i < written.size(); i += 4096) written[i] = '\xD1';

  ASSERT_EQ(Convert("LONG\t53\t12.123\t50\t25.123\t100\t" + text + "\tP\r\n" + kGoodLine),
            std::vector<std::string>{kReadyText});
  text.clear();
  text.shrink_to_fit();
  EXPECT_TRUE(ReadWhole(waypoints_) ==
              kWaypointHeader + "1,LONG, 53.202050,50.418717,0,0,0,3,0,65535," + written +
                  ", 0,0,0,328,6,0,17,0,10.0,2,,,\r\n2" + kNextWaypoint);
  EXPECT_FALSE(fs::exists(track_));
}

// 100 MB beyond the eighth cell are dropped; 100 MB without any TAB make an
// incomplete line that is skipped.
TEST_F(BadInput, HundredMegabytesOutsideTheRecordAreDropped) {
  const std::string junk(kHundredMegabytes, 'y');
  ASSERT_EQ(Convert(junk + "\r\n" + "NINE\t53\t30\t50\t30\t\t\tP\t" + junk + "\r\n" + kGoodLine),
            std::vector<std::string>{kReadyText});
  EXPECT_EQ(ReadWhole(waypoints_),
            kWaypointHeader +
                "1,NINE, 53.500000,50.500000,0,0,0,3,0,65535,, 0,0,0,-777,6,0,17,0,10.0,2,,,\r\n" +
                "2" + kNextWaypoint);
}

TEST_F(BadInput, OnlyTabsGiveNoPoints) {
  std::string manyLines;
  for (int i = 0; i < 10000; ++i)
    manyLines += i % 2 ? "\t\t\t\t\t\t\t\r\n" : "\t\t\t\t\t\t\t\t\t\t\n";
  for (const std::string& table : {std::string(1u << 20, '\t'), manyLines, "\t\r\t\r\n\t\x1a"s}) {
    SCOPED_TRACE(table.size());
    ExpectNoPoints(table);
  }
}

TEST_F(BadInput, OnlyZeroBytesGiveNoPoints) {
  ExpectNoPoints(std::string(1u << 20, '\0'));
}

// Zero bytes at the ends of cells are trimmed like blanks; inside a name they
// become "-", inside a description they stay; a number ends at one, and what
// follows it in the degrees (a comma here) must not reach the file.
TEST_F(BadInput, ZeroBytesEverywhereInAWaypoint) {
  const std::string table =
      "\0W\0P1\0\t\0"
      "53\0,9\0\t\0"
      "12.123\0junk\t50\0\t25.123\0\t100\0,x\t\0La\0ke,\0\t\0P\0\r\n"s;
  ASSERT_EQ(Convert(table), std::vector<std::string>{kReadyText});
  EXPECT_EQ(
      ReadWhole(waypoints_),
      kWaypointHeader +
          "1,W-P1, 53.202050,50.418717,0,0,0,3,0,65535,La\0ke\xD1, 0,0,0,328,6,0,17,0,10.0,2,,,\r\n"s);
  EXPECT_FALSE(fs::exists(track_));
}

}  // namespace
}  // namespace tavrinok
