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

#include "conversion/run/convert_table.h"
#include "scripted_boxes.h"
#include "texts/run_texts.h"

namespace tavrinok {
namespace {

const std::string kReady = std::string("information: ") + kReadyText;

namespace fs = std::filesystem;
using namespace std::string_literals;

const std::string kWaypointHeader =
    "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nmagellan\r\n";

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bytes of a table: text, or a run of a hundred megabytes of one byte
// (optionally with a comma at every 4096th place), written in chunks so that
// the test does not hold it.
constexpr std::size_t kHundredMegabytes = 100u << 20;
constexpr std::size_t kCommaEvery = 4096;
struct Piece {
  std::string text;
  char runByte = '\0';
  bool commas = false;
};

void Write(std::ostream& out, const Piece& piece) {
  if (piece.runByte == '\0') {
    out << piece.text;
    return;
  }
  std::string chunk(1u << 20, piece.runByte);
  if (piece.commas)
    for (std::size_t i = 0; i < chunk.size(); i += kCommaEvery) chunk[i] = ',';
  for (std::size_t written = 0; written < kHundredMegabytes; written += chunk.size()) out << chunk;
}

// The run of `runByte` (commas as 0xD1) between `before` and `after`.
void ExpectLongLine(std::string_view got, std::string_view before, char runByte, bool commas,
                    std::string_view after) {
  ASSERT_EQ(got.size(), before.size() + kHundredMegabytes + after.size());
  EXPECT_EQ(got.substr(0, before.size()), before);
  EXPECT_EQ(got.substr(got.size() - after.size()), after);
  const std::string_view run = got.substr(before.size(), kHundredMegabytes);
  for (std::size_t i = 0; i < run.size(); ++i) {
    const char want = commas && i % kCommaEvery == 0 ? '\xD1' : runByte;
    if (run[i] != want) FAIL() << "byte " << i << " of the long run is " << int(run[i]);
  }
}

class BadInput : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tavrinok-badinput-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    source_ = dir_ / "table.txt";
    waypoints_ = dir_ / "points.wpt";
    track_ = dir_ / "points.plt";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes the table, runs the conversion and returns the boxes shown.
  std::vector<std::string> Convert(const std::vector<Piece>& table) {
    {
      std::ofstream out(source_, std::ios::binary);
      for (const Piece& piece : table) Write(out, piece);
    }
    testing_support::ScriptedBoxes boxes({}, Answer::kYes);
    ConvertTable({source_, waypoints_, track_}, boxes);
    return boxes.shown;
  }

  void ExpectNoPoints(const std::string& table) {
    EXPECT_EQ(Convert({{table}}), std::vector<std::string>{"warning: " + NoPointsText(source_)});
    EXPECT_FALSE(fs::exists(waypoints_));
    EXPECT_FALSE(fs::exists(track_));
  }

  fs::path dir_;
  std::string source_;
  std::string waypoints_;
  std::string track_;
};

const std::string kGoodLine = "NEXT\t54\t30\t51\t15\t10\tafter\tP\r\n";
const std::string kNextWaypoint =
    ",NEXT, 54.500000,51.250000,0,0,0,3,0,65535,after, 0,0,0,33,6,0,17,0,10.0,2,,,\r\n";

// A 100 MB description is written whole, its commas as 0xD1; the line after
// it still converts.
TEST_F(BadInput, HundredMegabyteDescriptionIsWrittenWhole) {
  ASSERT_EQ(
      Convert({{"LONG\t53\t12.123\t50\t25.123\t100\t"}, {"", 'x', true}, {"\tP\r\n" + kGoodLine}}),
      std::vector<std::string>{kReady});
  ExpectLongLine(ReadWhole(waypoints_),
                 kWaypointHeader + "1,LONG, 53.202050,50.418717,0,0,0,3,0,65535,", 'x', true,
                 ", 0,0,0,328,6,0,17,0,10.0,2,,,\r\n2" + kNextWaypoint);
  EXPECT_FALSE(fs::exists(track_));
}

// 100 MB beyond the eighth cell are dropped; 100 MB without any TAB make an
// incomplete line that is skipped.
TEST_F(BadInput, HundredMegabytesOutsideTheRecordAreDropped) {
  ASSERT_EQ(Convert({{"", 'y'},
                     {"\r\nNINE\t53\t30\t50\t30\t\t\tP\t"},
                     {"", 'y', true},
                     {"\r\n" + kGoodLine}}),
            std::vector<std::string>{kReady});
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
  ASSERT_EQ(Convert({{table}}), std::vector<std::string>{kReady});
  EXPECT_EQ(
      ReadWhole(waypoints_),
      kWaypointHeader +
          "1,W-P1, 53.202050,50.418717,0,0,0,3,0,65535,La\0ke\xD1, 0,0,0,328,6,0,17,0,10.0,2,,,\r\n"s);
  EXPECT_FALSE(fs::exists(track_));
}

}  // namespace
}  // namespace tavrinok
