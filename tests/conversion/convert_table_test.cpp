#include "conversion/convert_table.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conversion/file_layer.h"
#include "conversion/text_rules.h"
#include "scripted_boxes.h"
#include "test_support.h"

namespace tavrinok {
namespace {

using testing_support::ReadFile;
using testing_support::ScriptedBoxes;
using testing_support::TempFolder;
using Shown = std::vector<std::string>;

const std::string kWaypointHeader =
    "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nmagellan\r\n";

std::string TrackHeaderFor(int count) {
  return "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\n"
         "Reserved 3\r\n0,2,255,ACTIVE LOG,0,0,2,8421376\r\n" +
         std::to_string(count) + "\r\n";
}

const std::string kReady = std::string("information: ") + kReadyText;

class ConvertTableTest : public testing::Test {
 protected:
  void SetSource(const std::string& bytes) { source = folder.Write("points.txt", bytes); }

  Shown Run(std::deque<Answer> answers = {}) {
    ScriptedBoxes boxes(std::move(answers));
    ConvertTable({source, waypoints, tracks}, boxes);
    return boxes.shown;
  }

  TempFolder folder;
  std::string source = folder.Path("points.txt");
  std::string waypoints = folder.Path("points.wpt");
  std::string tracks = folder.Path("points.plt");
};

TEST_F(ConvertTableTest, WritesBothFilesForAMixedTable) {
  SetSource(
      "Name\tLat\tLatMin\tLon\tLonMin\tAlt\tDescr\tKind\r\n"
      "WPT1\t53\t12.123\t50\t25.123\t100\tLake,north\tPT\r\n"
      "T1\t53\t0\t50\t30\t\t\t\r\n"
      "incomplete\t53\r\n"
      "W2\t53\t30\t50\t0\t-5\t\"q\"\tp\n");
  EXPECT_EQ(Run(), Shown{kReady});
  // The heading counts as a track point and uses up a number, as a
  // spreadsheet heading is just another complete line.
  EXPECT_EQ(ReadFile(waypoints),
            kWaypointHeader +
                "1,WPT1, 53.202050,50.418717,0,0,0,3,0,65535,Lake\xD1north, "
                "0,0,0,328,6,0,17,0,10.0,2,,,\r\n"
                "2,W2, 53.500000,50.000000,0,0,0,3,0,65535,q, 0,0,0,-16,6,0,17,0,10.0,2,,,\r\n");
  EXPECT_EQ(ReadFile(tracks), TrackHeaderFor(3) +
                                  "53.202050,50.418717,0,328,,,\r\n"
                                  "53.000000,50.500000,0,-777,,,\r\n");
}

TEST_F(ConvertTableTest, CreatesOnlyTheNeededOutput) {
  SetSource("W\t1\t0\t2\t0\t\t\tP\r\n");
  tracks = folder.Path("no-such-folder/x.plt");
  EXPECT_EQ(Run(), Shown{kReady});
  EXPECT_TRUE(std::filesystem::exists(waypoints));

  SetSource("T\t1\t0\t2\t0\r\n");
  waypoints = "";
  tracks = folder.Path("points.plt");
  EXPECT_EQ(Run(), Shown{kReady});
  EXPECT_EQ(ReadFile(tracks), TrackHeaderFor(1) + "1.000000,2.000000,0,-777,,,\r\n");
}

TEST_F(ConvertTableTest, WarnsWhenNoPointIsWritten) {
  const std::string noPoints = "warning: " + NoPointsText(source);
  SetSource("only\tfour\tcells\there\r\n");
  EXPECT_EQ(Run(), Shown{noPoints});
  EXPECT_FALSE(std::filesystem::exists(waypoints) || std::filesystem::exists(tracks));

  SetSource("Name\tLat\tMin\tLon\tMin\r\n");
  EXPECT_EQ(Run(), Shown{noPoints});
  EXPECT_EQ(ReadFile(tracks), TrackHeaderFor(1));
}

TEST_F(ConvertTableTest, WarnsWhenTheSourceCannotBeOpened) {
  EXPECT_EQ(Run(), Shown{"warning: " + CannotOpenText(source)});
  source = "";
  EXPECT_EQ(Run(), Shown{"warning: " + CannotOpenText("")});
  source = folder.Path("");
  EXPECT_EQ(Run(), Shown{"warning: " + CannotOpenText(source)});
}

TEST_F(ConvertTableTest, AsksAllQuestionsBeforeCreatingAnything) {
  SetSource("W\t1\t0\t2\t0\t\t\tPT\r\n");
  folder.Write("points.wpt", "old waypoints");
  folder.Write("points.plt", "old tracks");
  const Shown questions{"question: " + AlreadyExistsText(waypoints),
                        "question: " + AlreadyExistsText(tracks)};

  EXPECT_EQ(Run({Answer::kYes, Answer::kNo}), questions);
  EXPECT_EQ(ReadFile(waypoints), "old waypoints");
  EXPECT_EQ(ReadFile(tracks), "old tracks");

  EXPECT_EQ(Run({Answer::kNo}), Shown{questions[0]});
  EXPECT_EQ(ReadFile(waypoints), "old waypoints");

  // Closing the box without an answer replaces the file like yes does.
  Shown expected = questions;
  expected.push_back(kReady);
  EXPECT_EQ(Run({Answer::kClosed, Answer::kYes}), expected);
  EXPECT_TRUE(ReadFile(waypoints).starts_with(kWaypointHeader));
  EXPECT_TRUE(ReadFile(tracks).starts_with(TrackHeaderFor(1)));
}

TEST_F(ConvertTableTest, RefusesOutputsThatNameTheSourceOrEachOther) {
  const std::string table = "W\t1\t0\t2\t0\t\t\tPT\r\n";
  SetSource(table);
  const std::string link = folder.Path("link.wpt");
  std::filesystem::create_symlink(source, link);
  const std::string hardLink = folder.Path("hard.plt");
  std::filesystem::create_hard_link(source, hardLink);

  struct Case {
    std::string waypoints, tracks, refused;
  };
  const Case cases[] = {
      {source, tracks, source},
      {link, tracks, link},
      {waypoints, hardLink, hardLink},
      {waypoints, folder.Path("./points.wpt"), folder.Path("./points.wpt")},
  };
  for (const Case& c : cases) {
    waypoints = c.waypoints;
    tracks = c.tracks;
    const Shown shown = Run({Answer::kYes, Answer::kYes});
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "warning: " + CannotOpenText(c.refused)) << c.refused;
    EXPECT_EQ(ReadFile(source), table);
  }
  // Nothing was created for the pair that named one new file twice.
  EXPECT_FALSE(std::filesystem::exists(folder.Path("points.wpt")));
}

TEST_F(ConvertTableTest, WarnsForOutputsThatCannotBeCreated) {
  SetSource("W\t1\t0\t2\t0\t\t\tPT\r\n");
  std::filesystem::create_directory(folder.Path("dir.plt"));
  const std::string missingFolder = folder.Path("missing/points.wpt");
  waypoints = missingFolder;
  EXPECT_EQ(Run(), Shown{"warning: " + CannotOpenText(missingFolder)});

  waypoints = folder.Path("points.wpt");
  tracks = folder.Path("dir.plt");  // a folder: no question, then a warning
  EXPECT_EQ(Run(), Shown{"warning: " + CannotOpenText(tracks)});
  EXPECT_FALSE(std::filesystem::exists(waypoints)) << "a half-done run left a file behind";

  tracks = "";
  EXPECT_EQ(Run(), Shown{"warning: Файл  открыть не удалось!"});
}

TEST_F(ConvertTableTest, ReadsMinutesWithTheProcessSeparator) {
  SetSource("A\t53\t12,123\t50\t25,123\r\nB\t53\t12.123\t50\t25.123\r\n");
  SetDecimalSeparator(',');
  Run();
  SetDecimalSeparator('.');
  EXPECT_EQ(ReadFile(tracks), TrackHeaderFor(2) + "53.202050,50.418717,0,-777,,,\r\n");
}

TEST_F(ConvertTableTest, ReportsADiskFullWriteAsAFileError) {
  SetSource("T\t1\t0\t2\t0\r\n");
  tracks = "/dev/full";
  try {
    Run({Answer::kYes});
    FAIL() << "the write to a full disk went unnoticed";
  } catch (const FileError& error) {
    EXPECT_EQ(error.code(), 112);
    EXPECT_STREQ(error.what(), "I/O error 112");
  }
}

// A source that another program holds open for writing cannot be read, and
// an output it holds cannot be created.
TEST_F(ConvertTableTest, RespectsLocksOfOtherOpeners) {
  SetSource("T\t1\t0\t2\t0\r\n");
  {
    OutputFile writer(source);
    EXPECT_EQ(Run(), Shown{"warning: " + CannotOpenText(source)});
  }
  folder.Write("points.plt", "kept");
  {
    InputFile reader(tracks);
    EXPECT_EQ(Run({Answer::kYes}).back(), "warning: " + CannotOpenText(tracks));
  }
  EXPECT_EQ(ReadFile(tracks), "kept");
}

}  // namespace
}  // namespace tavrinok
