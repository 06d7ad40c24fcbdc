// The source changing between the counting pass and the writing pass. The
// questions come after the counting pass, so a question is where the table
// is changed under the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "conversion/convert_table.h"
#include "conversion/file_layer.h"
#include "conversion/ozi_format.h"
#include "conversion/text_rules.h"
#include "fault_support.h"

namespace tavrinok::faults {
namespace {

constexpr int kLines = 100;

// Answers every question with yes, changing the source at the first one.
class ChangingBoxes final : public MessageBoxes {
 public:
  explicit ChangingBoxes(std::function<void()> change) : change_(std::move(change)) {}
  void Warning(const std::string& text) override { shown.push_back("warning: " + text); }
  void Information(const std::string& text) override { shown.push_back("information: " + text); }
  Answer Confirmation(const std::string& text) override {
    shown.push_back("question: " + text);
    if (change_) std::exchange(change_, nullptr)();
    return Answer::kYes;
  }
  std::vector<std::string> shown;

 private:
  std::function<void()> change_;
};

class NoBoxes final : public MessageBoxes {
  void Warning(const std::string&) override {}
  Answer Confirmation(const std::string&) override { return Answer::kYes; }
  void Information(const std::string&) override {}
};

class BetweenPassesTest : public testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparator('.');
    // What an undisturbed run writes, for comparison.
    const std::string copy = folder.Write("copy.txt", table);
    NoBoxes boxes;
    ConvertTable({copy, folder.Path("whole.wpt"), folder.Path("whole.plt")}, boxes);
  }

  // The first `count` point lines of the undisturbed waypoint file.
  std::string WaypointsUpTo(int count) const {
    std::string whole = ReadFile(folder.Path("whole.wpt"));
    std::size_t end = WaypointHeader().size();
    for (int i = 0; i < count; ++i) end = whole.find("\r\n", end) + 2;
    return whole.substr(0, end);
  }

  SharedFolder folder;
  const std::string table = PointLines(kLines, "PT");
  const std::string source = folder.Write("points.txt", table);
  const std::string waypoints = folder.Write("points.wpt", "older waypoints\r\n");
  const std::string tracks = folder.Path("points.plt");
  const std::vector<std::string> question = {"question: Файл " + waypoints +
                                             " уже существует! Продолжить?"};
};

TEST_F(BetweenPassesTest, DeletedSourceIsStillConvertedWhole) {
  // The run holds the source open for its second pass, so the data stays.
  ChangingBoxes boxes([&] { unlink(source.c_str()); });
  ConvertTable({source, waypoints, tracks}, boxes);
  auto expected = question;
  expected.push_back("information: " + std::string(kReadyText));
  EXPECT_EQ(boxes.shown, expected);
  EXPECT_EQ(ReadFile(waypoints), ReadFile(folder.Path("whole.wpt")));
  EXPECT_EQ(ReadFile(tracks), ReadFile(folder.Path("whole.plt")));
}

TEST_F(BetweenPassesTest, SourceTruncatedToNothingEndsWithNoPointsFound) {
  ChangingBoxes boxes([&] { std::filesystem::resize_file(source, 0); });
  ConvertTable({source, waypoints, tracks}, boxes);
  auto expected = question;
  expected.push_back("warning: В файле " + source + " не найдено ни одной точки!");
  EXPECT_EQ(boxes.shown, expected);
  EXPECT_EQ(ReadFile(waypoints), WaypointHeader());
  EXPECT_EQ(ReadFile(tracks), TrackHeader(kLines));
}

TEST_F(BetweenPassesTest, SourceTruncatedPartWayWritesWhatIsLeft) {
  constexpr int kLeft = 40;
  std::size_t cut = 0;
  for (int i = 0; i < kLeft; ++i) cut = table.find("\r\n", cut) + 2;
  ChangingBoxes boxes([&] { std::filesystem::resize_file(source, cut); });
  ConvertTable({source, waypoints, tracks}, boxes);
  auto expected = question;
  expected.push_back("information: " + std::string(kReadyText));
  EXPECT_EQ(boxes.shown, expected);
  EXPECT_EQ(ReadFile(waypoints), WaypointsUpTo(kLeft));
  // The track header keeps the counting pass's number.
  const std::string plt = ReadFile(tracks);
  EXPECT_EQ(plt.substr(0, TrackHeader(kLines).size()), TrackHeader(kLines));
  EXPECT_EQ(std::count(plt.begin(), plt.end(), '\n'), 6 + kLeft);
}

TEST_F(BetweenPassesTest, GrownTrackLineWithoutATrackFileIsAFileError) {
  const std::string onlyWaypoints = PointLines(kLines, "P");
  folder.Write("points.txt", onlyWaypoints);
  const std::string olderTracks = folder.Write("points.plt", "older track\r\n");
  ChangingBoxes boxes([&] {
    std::ofstream(source, std::ios::binary | std::ios::app) << "GROWN\t53\t1\t50\t2\t\t\tT\r\n";
  });
  try {
    ConvertTable({source, waypoints, olderTracks}, boxes);
    ADD_FAILURE() << "the run did not fail";
  } catch (const FileError& error) {
    EXPECT_EQ(error.code(), file_code::kNotOpen);
    EXPECT_STREQ(error.what(), "I/O error 103");
  }
  EXPECT_EQ(boxes.shown, question);
  EXPECT_EQ(ReadFile(olderTracks), "older track\r\n");
}

}  // namespace
}  // namespace tavrinok::faults
