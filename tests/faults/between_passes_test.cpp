// The source changing between the counting pass and the writing pass. The
// questions come after the counting pass, so a question is where the table
// is changed under the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "conversion/files/file_layer.h"
#include "conversion/formats/ozi_format.h"
#include "conversion/run/convert_table.h"
#include "fault_support.h"
#include "texts/run_texts.h"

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
    // What an undisturbed run writes, for comparison.
    const std::string copy = folder.Write("copy.txt", table);
    NoBoxes boxes;
    ConvertTable({copy, folder.Path("whole.wpt"), folder.Path("whole.plt")}, boxes);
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

TEST_F(BetweenPassesTest, SourceReplacedByRenameIsConvertedAsFirstRead) {
  // Editors save by writing a new file and renaming it over the old one;
  // the run goes on reading the file it opened.
  ChangingBoxes boxes([&] {
    folder.Write("saved.txt", PointLines(3, "T"));
    std::filesystem::rename(folder.Path("saved.txt"), source);
  });
  ConvertTable({source, waypoints, tracks}, boxes);
  EXPECT_EQ(boxes.shown.back(), "information: " + std::string(kReadyText));
  EXPECT_EQ(ReadFile(waypoints), ReadFile(folder.Path("whole.wpt")));
  EXPECT_EQ(ReadFile(tracks), ReadFile(folder.Path("whole.plt")));
}

struct ChangeCase {
  const char* name;
  std::function<void(const std::string& source)> change;
};

const ChangeCase kChanges[] = {
    {"TruncatedToNothing", [](const std::string& s) { std::filesystem::resize_file(s, 0); }},
    {"TruncatedPartWay",
     [](const std::string& s) {
       std::filesystem::resize_file(s, std::filesystem::file_size(s) / 2);
     }},
    {"GrownByATrackLine",
     [](const std::string& s) {
       std::ofstream(s, std::ios::binary | std::ios::app) << "GROWN\t53\t1\t50\t2\t\t\tT\r\n";
     }},
    {"EveryLineSpoiltInPlace",
     [](const std::string& s) {
       std::string bytes = ReadFile(s);
       for (std::size_t at = 0; (at = bytes.find("12.123", at)) != std::string::npos;)
         bytes.replace(at, 6, "xx.xxx");
       std::fstream(s, std::ios::binary | std::ios::in | std::ios::out) << bytes;
     }},
};

class SourceChangedTest : public BetweenPassesTest,
                          public testing::WithParamInterface<ChangeCase> {};

// A table changed in place under the run would give files that match
// neither version: the run fails and every older output stays.
TEST_P(SourceChangedTest, FailsAndKeepsEveryOutput) {
  const std::string olderTracks = folder.Write("points.plt", "older track\r\n");
  ChangingBoxes boxes([&] { GetParam().change(source); });
  try {
    ConvertTable({source, waypoints, olderTracks}, boxes);
    ADD_FAILURE() << "the run did not fail";
  } catch (const FileError& error) {
    EXPECT_EQ(error.code(), file_code::kSourceChanged);
    EXPECT_EQ(error.path(), source);
  }
  EXPECT_EQ(ReadFile(waypoints), "older waypoints\r\n");
  EXPECT_EQ(ReadFile(olderTracks), "older track\r\n");
  EXPECT_TRUE(TempFilesIn(folder.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, SourceChangedTest, testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrinok::faults
