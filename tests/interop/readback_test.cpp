// Converts the tables LibreOffice Calc exported (and a few written by hand)
// and reads every written file back with gpsbabel: each converted row must
// come back with its name, position, altitude and description.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "conversion/run/convert_table.h"
#include "gpsbabel_reader.h"
#include "scripted_boxes.h"
#include "texts/run_texts.h"

namespace tavrinok::interop {
namespace {

const std::string kReady = std::string("information: ") + kReadyText;

namespace fs = std::filesystem;

// One row of a .expected file: what the source row means, in UTF-8.
struct ExpectedPoint {
  std::string name;  // as the file must hold it: eight bytes, non-ASCII as "-", a comma
  double latitude = 0;
  double longitude = 0;
  std::string metres;  // empty when the table gives no integer altitude
  std::string description;
  bool waypoint = false;
  bool track = false;
};

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == '\t')
      fields.emplace_back();
    else
      fields.back().push_back(c);
  }
  return fields;
}

std::vector<ExpectedPoint> ReadExpected(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);  // heading
  std::vector<ExpectedPoint> points;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = SplitTabs(line);
    if (f.size() != 6) throw std::runtime_error("bad expectation line: " + line);
    points.push_back({f[0], std::stod(f[1]), std::stod(f[2]), f[3], f[4],
                      f[5].find('P') != std::string::npos, f[5].find('T') != std::string::npos});
  }
  return points;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

// The waypoint file holds names and descriptions in Windows-1251 with every
// comma written as byte 0xD1, and a 0xD1 of a description (Cyrillic capital
// Es) written as a Latin C; names hold no 0xD1 of their own, as their
// non-ASCII bytes become "-". gpsbabel decodes 0xD1 as the letter it is in
// Windows-1251 and does not take it for a comma, so the text comes back with
// "С" where the table had a comma and "C" where it had "С"; that is the level
// at which the two can be compared.
std::string AsReadBack(std::string text) {
  ReplaceAll(text, "С", "C");
  ReplaceAll(text, ",", "С");
  return text;
}

// The file holds round(metres * 3.28) feet and gpsbabel turns feet into
// metres with the exact 0.3048 and one decimal, so the feet are compared.
void ExpectAltitude(const ReadBackPoint& got, const ExpectedPoint& want) {
  if (want.metres.empty()) {
    EXPECT_FALSE(got.metres) << "altitude should be unknown (-777)";
    return;
  }
  ASSERT_TRUE(got.metres);
  EXPECT_EQ(std::lround(*got.metres / 0.3048), std::lround(std::stoi(want.metres) * 3.28))
      << "metres " << want.metres << " came back as " << *got.metres;
}

constexpr double kDegreesTolerance = 1e-6;

void ExpectPoints(const std::vector<ReadBackPoint>& got, const std::vector<ExpectedPoint>& want,
                  bool waypoints) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i + 1) + " " + want[i].name);
    if (waypoints) {
      EXPECT_EQ(got[i].name, AsReadBack(want[i].name));
      EXPECT_EQ(got[i].description, AsReadBack(want[i].description));
    }
    EXPECT_NEAR(got[i].latitude, want[i].latitude, kDegreesTolerance);
    EXPECT_NEAR(got[i].longitude, want[i].longitude, kDegreesTolerance);
    ExpectAltitude(got[i], want[i]);
  }
}

struct TableCase {
  const char* table;
  char separator;
  const char* expected;
};

void PrintTo(const TableCase& c, std::ostream* os) {
  *os << c.table;
}

class ReadBack : public testing::TestWithParam<TableCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(GpsbabelPath()))
        << "gpsbabel is needed for these tests (Debian package gpsbabel)";
    char pattern[] = "/tmp/tavrinok-interop-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_P(ReadBack, EveryConvertedRowComesBack) {
  const fs::path tables = TAVRINOK_INTEROP_TABLES;
  const TableCase& c = GetParam();
  const std::string wpt = dir_ / "points.wpt";
  const std::string plt = dir_ / "points.plt";

  testing_support::ScriptedBoxes boxes({}, Answer::kYes);
  ConvertTable({tables / c.table, wpt, plt}, boxes, {.decimalSeparator = c.separator});
  ASSERT_EQ(boxes.shown, std::vector<std::string>{kReady});

  std::vector<ExpectedPoint> waypoints, track;
  for (const ExpectedPoint& p : ReadExpected(tables / c.expected)) {
    if (p.waypoint) waypoints.push_back(p);
    if (p.track) track.push_back(p);
  }
  ASSERT_FALSE(waypoints.empty() && track.empty());
  if (waypoints.empty()) {
    EXPECT_FALSE(fs::exists(wpt));
  } else {
    SCOPED_TRACE("waypoint file");
    ExpectPoints(ReadWaypoints(wpt), waypoints, true);
  }
  if (track.empty()) {
    EXPECT_FALSE(fs::exists(plt));
  } else {
    SCOPED_TRACE("track file");
    ExpectPoints(ReadTrack(plt), track, false);
  }
}

std::string CaseName(const testing::TestParamInfo<TableCase>& info) {
  std::string name = fs::path(info.param.table).stem();
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Tables, ReadBack,
                         testing::Values(
                             // Exported by export-tables.sh from sheets/*.ods.
                             TableCase{"points-crlf.txt", '.', "points.expected"},
                             TableCase{"points-lf.txt", '.', "points.expected"},
                             TableCase{"points-quoted-crlf.txt", '.', "points-quoted.expected"},
                             TableCase{"points-quoted-lf.txt", '.', "points-quoted.expected"},
                             TableCase{"comma-crlf.txt", ',', "comma.expected"},
                             TableCase{"comma-lf.txt", ',', "comma.expected"},
                             TableCase{"track-crlf.txt", '.', "track.expected"},
                             TableCase{"track-lf.txt", '.', "track.expected"},
                             // The same sheets exported as UTF-8 and UTF-16.
                             TableCase{"points-utf8.txt", '.', "points.expected"},
                             TableCase{"points-utf8-bom.txt", '.', "points.expected"},
                             TableCase{"points-utf16le.txt", '.', "points.expected"},
                             TableCase{"points-utf16be.txt", '.', "points.expected"},
                             TableCase{"comma-utf8.txt", ',', "comma.expected"},
                             TableCase{"comma-utf8-bom.txt", ',', "comma.expected"},
                             TableCase{"comma-utf16le.txt", ',', "comma.expected"},
                             TableCase{"comma-utf16be.txt", ',', "comma.expected"},
                             TableCase{"track-utf8.txt", '.', "track.expected"},
                             TableCase{"track-utf8-bom.txt", '.', "track.expected"},
                             TableCase{"track-utf16le.txt", '.', "track.expected"},
                             TableCase{"track-utf16be.txt", '.', "track.expected"},
                             // Written by hand: CR, LF and CR LF line ends, padded cells, Ctrl-Z.
                             TableCase{"line-ends.txt", '.', "line-ends.expected"}),
                         CaseName);

}  // namespace
}  // namespace tavrinok::interop
