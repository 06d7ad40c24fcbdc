// The main window's handlers against a fake window: what each box, dialog
// and the settings file get, whatever toolkit draws the window.
#include "ui/logic/main_window_logic.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <vector>

#include "conversion/files/file_layer.h"
#include "scripted_boxes.h"
#include "sheet_files.h"
#include "test_support.h"

namespace tavrinok::ui {
namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;

// Stands in for the window. Boxes live in a map, each dialog request is logged, every dialog
// returns chosen (nullopt acts as a cancel), and MoveTo records the position.
class FakeView final : public MainWindowView {
 public:
  // operator[] inserts an empty string, so a box never filled reads as "".
  std::string PathIn(PathBox box) override { return boxes[box]; }
  void ShowPath(PathBox box, const std::string& bytes) override { boxes[box] = bytes; }
  // The loaded-path display writes the same map as ShowPath, so these tests cannot tell the two
  // calls apart.
  void ShowLoadedPath(PathBox box, const std::string& bytes) override { boxes[box] = bytes; }
  std::optional<std::string> ChooseFile(PathBox box, const std::string& fileName) override {
    dialogs.push_back({box, fileName});
    return chosen;
  }
  void MoveTo(int left, int top) override { place = {left, top}; }

  std::map<PathBox, std::string> boxes;
  std::vector<std::pair<PathBox, std::string>> dialogs;
  std::optional<std::string> chosen;
  // Starts at {-1, -1} so that a MoveTo call, even to 0, shows up as a change.
  std::pair<int, int> place{-1, -1};
};

// Each test gets a fresh folder. The executable is "tavrinok" in that folder, and IniBeside puts
// the settings at folder/tavrinok.ini.
class MainWindowLogicTest : public testing::Test {
 protected:
  static std::string IniBeside(const std::string& executable) { return executable + ".ini"; }

  TempFolder folder_;
  FakeView view_;
  // folder_ and view_ are declared first, so they are constructed before logic_ uses them.
  MainWindowLogic logic_{view_, folder_.Path("tavrinok"), IniBeside};
};

TEST_F(MainWindowLogicTest, SettingsFillTheBoxesAndDialogsAndGoBackByteForByte) {
  // Windows-1251 paths, and only the top given: the left stays 0.
  const std::string ini =
      "IN = C:\\\xC4\xE0\xED\xED\xFB\xE5\\t.txt\r\nOUTPOINTS = /o.wpt\r\n"
      "OUTTRACKS = /o.plt\r\nTOP = 7\r\n";
  // The escaped bytes are non-ASCII and must pass through load and save unchanged.
  folder_.Write("tavrinok.ini", ini);
  logic_.FormCreate();
  EXPECT_EQ(logic_.IniFileName, folder_.Path("tavrinok.ini"));
  EXPECT_EQ(view_.boxes[PathBox::kSource], "C:\\\xC4\xE0\xED\xED\xFB\xE5\\t.txt");
  // TOP = 7 with no LEFT moves the window to (0, 7).
  EXPECT_EQ(view_.place, std::make_pair(0, 7));
  // The source dialog starts from the loaded path, and the save dialogs start from OUTPOINTS and
  // OUTTRACKS.
  EXPECT_EQ(logic_.OpenDialog1, view_.boxes[PathBox::kSource]);
  EXPECT_EQ(logic_.SaveDialog1, "/o.wpt");
  EXPECT_EQ(logic_.SaveDialog2, "/o.plt");

  // Only the typed track path differs from what was loaded. The saved file has the header, a blank
  // line and the three path keys, but no TOP.
  view_.boxes[PathBox::kTracks] = "/typed.plt";
  logic_.FormDestroy();
  EXPECT_EQ(ReadFile(logic_.IniFileName),
            "Tavrinok initialisation file\r\n\r\nIN = C:\\\xC4\xE0\xED\xED\xFB\xE5\\t.txt\r\n"
            "OUTPOINTS = /o.wpt\r\nOUTTRACKS = /typed.plt\r\n");
}

TEST_F(MainWindowLogicTest, SettingsThatCannotBeReadAreNotOverwritten) {
  // A FIFO: refused when read, and saving over it would fail loudly.
  const std::string ini = folder_.Path("tavrinok.ini");
  // mkfifo returns 0 on success; the FIFO stands where the settings file would be.
  ASSERT_EQ(mkfifo(ini.c_str(), 0600), 0);
  EXPECT_THROW(logic_.FormCreate(), std::runtime_error);
  view_.boxes[PathBox::kSource] = "/typed.txt";
  // The source box was changed, yet FormDestroy must not throw after a failed load.
  EXPECT_NO_THROW(logic_.FormDestroy());
}

// The settings file is saved over only when it is one and its paths
// changed: someone's text at its name stays, and so does the file itself
// when the boxes hold what it holds.
TEST_F(MainWindowLogicTest, SettingsAreSavedOnlyOverSettingsThatChanged) {
  // The same logic_ runs twice. The first file is not a settings file, and the second holds
  // settings equal to what the boxes will show.
  const std::string ini = folder_.Path("tavrinok.ini");
  for (const std::string& held :
       {std::string("notes of mine\r\n"), std::string("IN = /s.txt\r\nOUTPOINTS = /s.wpt\r\n")}) {
    folder_.Write("tavrinok.ini", held);
    struct stat before;
    ASSERT_EQ(stat(ini.c_str(), &before), 0);
    logic_.FormCreate();
    // Only for the notes file is a box changed, so that a save would otherwise be due.
    if (held.starts_with("notes")) view_.boxes[PathBox::kSource] = "/typed.txt";
    logic_.FormDestroy();
    struct stat after;
    ASSERT_EQ(stat(ini.c_str(), &after), 0);
    EXPECT_EQ(ReadFile(ini), held);
    // Together with the content check, an unchanged inode shows the file was neither rewritten nor
    // replaced by a new one.
    EXPECT_EQ(after.st_ino, before.st_ino) << held;
    // Clearing the boxes keeps the typed path from carrying into the second round.
    view_.boxes.clear();
  }
}

TEST_F(MainWindowLogicTest, ChosenSourceNamesTheOutputsAndEachDialogStartsFromItsLastChoice) {
  logic_.FormCreate();
  view_.chosen = "/d/table.txt";
  // Choosing "/d/table.txt" swaps the extension for both outputs: "/d/table.wpt" and
  // "/d/table.plt".
  logic_.Button4Click();
  EXPECT_EQ(view_.boxes[PathBox::kWaypoints], "/d/table.wpt");
  EXPECT_EQ(view_.boxes[PathBox::kTracks], "/d/table.plt");

  view_.boxes[PathBox::kWaypoints] = "/typed.wpt";
  // With nothing chosen, every later dialog acts as cancelled.
  view_.chosen.reset();
  logic_.Button4Click();
  logic_.Button5Click();
  logic_.Button6Click();
  const std::vector<std::pair<PathBox, std::string>> expected = {
      {PathBox::kSource, ""},
      {PathBox::kSource, "/d/table.txt"},
      {PathBox::kWaypoints, "/d/table.wpt"},
      {PathBox::kTracks, "/d/table.plt"}};
  // The first source dialog starts at "" (no settings, nothing chosen) and the second at the
  // chosen file. The waypoint dialog starts at "/d/table.wpt", not at the typed "/typed.wpt", so
  // dialogs follow the last choice rather than the box.
  EXPECT_EQ(view_.dialogs, expected);
  // Cancelled dialogs leave the boxes alone.
  EXPECT_EQ(view_.boxes[PathBox::kWaypoints], "/typed.wpt");
}

TEST_F(MainWindowLogicTest, DropsGoToTheirBoxesAndADropOnTheWindowIsASource) {
  logic_.Edit2DropFile("/w.wpt");
  logic_.Edit3DropFile("/t.plt");
  EXPECT_EQ(view_.boxes[PathBox::kWaypoints], "/w.wpt");
  EXPECT_EQ(view_.boxes[PathBox::kTracks], "/t.plt");
  // A drop on the window is a source, and only the last extension is swapped: "/s.v1.csv" gives
  // "/s.v1.wpt". The track dialog's start moves too.
  logic_.FormDropFile("/s.v1.csv");
  EXPECT_EQ(view_.boxes[PathBox::kSource], "/s.v1.csv");
  EXPECT_EQ(view_.boxes[PathBox::kWaypoints], "/s.v1.wpt");
  EXPECT_EQ(logic_.SaveDialog2, "/s.v1.plt");
}

// "Open with": the program's argument is a source chosen with "<<".
TEST_F(MainWindowLogicTest, FileGivenToTheProgramIsTheSourceAndItsDialogStartsThere) {
  folder_.Write("tavrinok.ini", "IN = /old.txt\r\nOUTPOINTS = /old.wpt\r\n");
  logic_.FormCreate();
  // The given file replaces the source loaded from the settings, and both outputs are renamed from
  // it.
  logic_.OpenFile("/d/точки.txt");
  EXPECT_EQ(view_.boxes[PathBox::kSource], "/d/точки.txt");
  EXPECT_EQ(view_.boxes[PathBox::kWaypoints], "/d/точки.wpt");
  EXPECT_EQ(view_.boxes[PathBox::kTracks], "/d/точки.plt");
  logic_.Button4Click();
  logic_.Button6Click();
  // The source dialog starts at the given file. The second dialog, for tracks, starts at the
  // derived .plt.
  EXPECT_EQ(view_.dialogs[0].second, "/d/точки.txt");
  EXPECT_EQ(view_.dialogs[1].second, "/d/точки.plt");
}

TEST_F(MainWindowLogicTest, ClosingMessageNamesTheFileNotWritten) {
  // The only row carries no P mark, so no waypoint file is written, but the conversion still
  // counts as done.
  view_.boxes[PathBox::kSource] = folder_.Write("t.txt", "W\t53\t1\t50\t2\t100\tLake\r\n");
  view_.boxes[PathBox::kWaypoints] = folder_.Path("t.wpt");
  view_.boxes[PathBox::kTracks] = folder_.Path("t.plt");
  testing_support::ScriptedBoxes boxes;
  logic_.Button1Click(boxes);
  // One information box holds both the ready text and the reason the waypoint file is missing.
  EXPECT_EQ(boxes.shown, std::vector<std::string>{
                             "information: Данные для загрузки в OziExplorer готовы!\n"
                             "Файл путевых точек не создан: ни одна строка не помечена P."});
  EXPECT_FALSE(FileExists(folder_.Path("t.wpt")));
}

TEST_F(MainWindowLogicTest, EmptySourceBoxIsReportedAsEmptyAndNothingIsWritten) {
  view_.boxes[PathBox::kWaypoints] = folder_.Path("t.wpt");
  testing_support::ScriptedBoxes boxes;
  logic_.Button1Click(boxes);
  // An empty source box gives exactly one warning, and no output is created.
  EXPECT_EQ(boxes.shown, std::vector<std::string>{"warning: Не указан исходный файл."});
  EXPECT_FALSE(FileExists(folder_.Path("t.wpt")));
}

TEST_F(MainWindowLogicTest, SpreadsheetConvertsOrSaysWhyItCannotBeRead) {
  const std::string wpt = folder_.Write("t.wpt", "keep me");
  view_.boxes[PathBox::kWaypoints] = wpt;
  view_.boxes[PathBox::kTracks] = folder_.Path("t.plt");
  // Cell values 53, 12.5, 50 and 25.5 are degrees and minutes: 53 + 12.5/60 = 53.208333 and 50 +
  // 25.5/60 = 50.425.
  const std::string row =
      "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>A</text:p>"
      "</table:table-cell><table:table-cell office:value-type=\"float\" office:value=\"53\"/>"
      "<table:table-cell office:value-type=\"float\" office:value=\"12.5\"/>"
      "<table:table-cell office:value-type=\"float\" office:value=\"50\"/>"
      "<table:table-cell office:value-type=\"float\" office:value=\"25.5\"/></table:table-row>";
  view_.boxes[PathBox::kSource] = folder_.Write("a.ods", testing_support::MakeOds(row));
  logic_.decimalSeparator = ',';
  testing_support::ScriptedBoxes boxes;
  logic_.Button1Click(boxes);
  EXPECT_EQ(boxes.shown, (std::vector<std::string>{
                             "information: Данные для загрузки в OziExplorer готовы!\n"
                             "Файл путевых точек не создан: ни одна строка не помечена P."}));
  EXPECT_NE(ReadFile(folder_.Path("t.plt")).find("53.208333,50.425000"), std::string::npos);

  // A valid zip holding only a.txt, saved with an .ods name.
  const std::string other = folder_.Write("b.ods", testing_support::MakeZip({{"a.txt", "a"}}));
  view_.boxes[PathBox::kSource] = other;
  boxes.shown.clear();
  logic_.Button1Click(boxes);
  EXPECT_EQ(boxes.shown, std::vector<std::string>{"warning: Файл " + other +
                                                  " не читается: это zip-архив, но не таблица "
                                                  ".ods или .xlsx."});
  // The failed read leaves the existing waypoint file's bytes unchanged.
  EXPECT_EQ(ReadFile(wpt), "keep me");
}

// A first start offers the shipped sample that reads with the user's
// separator, but only where the settings file lives beside it.
TEST_F(MainWindowLogicTest, FirstStartOffersTheSampleOfTheUsersSeparator) {
  // One start-up setup: the user's separator, the files placed beside the executable, the rule
  // that finds the settings file, and the expected source box.
  struct Case {
    char separator;
    std::vector<std::string> files;  // beside the executable
    IniFileRule rule;
    std::string source;  // the box after the start
  };
  // This rule points the settings into a folder that does not exist, so no sample lies beside
  // them.
  const auto elsewhere = [](const std::string&) { return std::string("/nonexistent/t.ini"); };
  // A comma user gets points-comma.txt and a dot user gets points.txt. A missing matching sample
  // or settings kept elsewhere offer nothing, and an existing tavrinok.ini wins with its own
  // /old.txt.
  const std::vector<Case> cases = {
      {',', {"points.txt", "points-comma.txt"}, IniBeside, "points-comma.txt"},
      {'.', {"points.txt", "points-comma.txt"}, IniBeside, "points.txt"},
      {',', {"points.txt"}, IniBeside, ""},
      {',', {"points-comma.txt"}, elsewhere, ""},
      {',', {"points-comma.txt", "tavrinok.ini"}, IniBeside, "/old.txt"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    // Every file gets the same IN line, but only the one named tavrinok.ini is read as settings.
    for (const std::string& file : c.files) folder.Write(file, "IN = /old.txt\r\n");
    FakeView view;
    MainWindowLogic logic(view, folder.Path("tavrinok"), c.rule);
    logic.decimalSeparator = c.separator;
    logic.FormCreate();
    // Relative names become paths in this case's folder, while "" and "/old.txt" are used as they
    // are.
    const std::string expected =
        c.source.empty() || c.source[0] == '/' ? c.source : folder.Path(c.source);
    EXPECT_EQ(view.boxes[PathBox::kSource], expected) << c.separator << c.files.size();
    EXPECT_EQ(logic.OpenDialog1, expected);
    // An offered sample also names the track output after itself.
    if (c.source == "points-comma.txt") {
      EXPECT_EQ(view.boxes[PathBox::kTracks], folder.Path("points-comma.plt"));
    }
  }
}

// The no-points warning says why; with nothing skipped it keeps its text.
TEST_F(MainWindowLogicTest, NoPointsWarningAddsTheReason) {
  // Each case pairs a table with the text expected after NoPointsText. An empty table adds
  // nothing. Skipped rows are listed by number, comma-joined, after a blank line. A table with no
  // cell separators gets advice after a single newline instead.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"A\t53\tx\t50\t1\r\n", "\n\nПропущены строки: 1 — числа в них не читаются."},
      {"A\t53\t1.5.1\t50\t1\r\nB\t53\t61.5\t50\t1\r\n",
       "\n\nПропущены строки: 1, 2 — числа в них не читаются."},
      {"A 53 1.5 50 1\r\n",
       "\nВ строках нет ни табуляций, ни «;» или «,» между ячейками: сохраните таблицу как "
       "текст с разделителями-табуляциями или как CSV."},
  };
  // The comma separator holds for every case.
  logic_.decimalSeparator = ',';
  for (const auto& [table, reason] : cases) {
    // The same t.txt is overwritten for each case, and logic_ is reused throughout.
    const std::string source = folder_.Write("t.txt", table);
    view_.boxes[PathBox::kSource] = source;
    view_.boxes[PathBox::kTracks] = folder_.Path("t.plt");
    testing_support::ScriptedBoxes boxes;
    logic_.Button1Click(boxes);
    EXPECT_EQ(boxes.shown, std::vector<std::string>{"warning: " + NoPointsText(source) + reason});
  }
}

}  // namespace
}  // namespace tavrinok::ui
