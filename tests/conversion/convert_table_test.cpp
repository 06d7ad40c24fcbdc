/*
 * Tests ConvertTable end to end. Each test writes a source table into a temporary folder and runs
 * the conversion with scripted answers to any overwrite questions. It then checks the messages
 * shown, the run summary and the exact bytes of the waypoint and track files. Run replaces the
 * scripted boxes on every call, so `shown` and `summary` always describe the latest run. Tests
 * change the three fixture paths between runs to cover empty, missing, locked, linked, folder and
 * device outputs. Expected file contents are one of the two header constants followed by
 * CRLF-ended point lines.
 */
#include "conversion/run/convert_table.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conversion/files/file_layer.h"
#include "scripted_boxes.h"
#include "sheet_files.h"
#include "test_support.h"
#include "texts/run_texts.h"

namespace tavrinok {
namespace {

using testing_support::ReadFile;
using testing_support::ScriptedBoxes;
using testing_support::TempFolder;
using Shown = std::vector<std::string>;

const std::string kWaypointHeader =
    "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nmagellan\r\n";

// The sixth header line carries the number of track points that follow, so every expected track
// file must be built with the count its run should report.
std::string TrackHeaderFor(int count) {
  return "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\n"
         "Reserved 3\r\n0,2,255,ACTIVE LOG,0,0,2,8421376\r\n" +
         std::to_string(count) + "\r\n";
}

// Shown messages are compared as text prefixed with the kind of box, matching the "warning: " and
// "question: " prefixes used below.
const std::string kReady = std::string("information: ") + kReadyText;

class ConvertTableTest : public testing::Test {
 protected:
  // The returned path is the same points.txt path `source` starts with, so texts built from
  // `source` before this call still match.
  void SetSource(const std::string& bytes) { source = folder.Write("points.txt", bytes); }

  // A fresh ScriptedBoxes per call gives its answers in order to the questions of this run only,
  // and drops any messages left from the previous run.
  Shown Run(std::deque<Answer> answers = {}, const ConversionOptions& options = {}) {
    last = ScriptedBoxes(std::move(answers));
    ConvertTable({source, waypoints, tracks}, last, options);
    return last.shown;
  }

  // Kept after Run returns so tests can read the summary the conversion handed to the boxes.
  ScriptedBoxes last;

  // Must stay declared above the three paths: members are initialised in declaration order, and
  // their initialisers call folder.Path.
  TempFolder folder;
  std::string source = folder.Path("points.txt");
  std::string waypoints = folder.Path("points.wpt");
  std::string tracks = folder.Path("points.plt");
};

// A heading, a PT row (both files), an unmarked row (track only), a two-cell row (ignored without
// a report) and a lowercase-p row (waypoint only) ending in a bare LF.
TEST_F(ConvertTableTest, WritesBothFilesForAMixedTable) {
  SetSource(
      "Name\tLat\tLatMin\tLon\tLonMin\tAlt\tDescr\tKind\r\n"
      "WPT1\t53\t12.123\t50\t25.123\t100\tLake,north\tPT\r\n"
      "T1\t53\t0\t50\t30\t\t\t\r\n"
      "incomplete\t53\r\n"
      "W2\t53\t30\t50\t0\t-5\t\"q\"\tp\n");
  // WPT1 reads as 53 + 12.123/60 = 53.202050 and 50 + 25.123/60 = 50.418717 (50.4187166… rounded).
  // The altitudes 100 and -5 appear as 328 and -16, in the feet the track header names. The comma
  // inside the description is not written as a comma, and the quotes around q are dropped.
  EXPECT_EQ(Run(), Shown{kReady});
  // The heading counts as a track point and uses up a number, as a
  // spreadsheet heading is just another complete line.
  EXPECT_EQ(ReadFile(waypoints),
            kWaypointHeader +
                "1,WPT1, 53.202050,50.418717,0,0,0,3,0,65535,Lake\xD1north, "
                "0,0,0,328,6,0,17,0,10.0,2,,,\r\n"
                "2,W2, 53.500000,50.000000,0,0,0,3,0,65535,q, 0,0,0,-16,6,0,17,0,10.0,2,,,\r\n");
  // T1 has an empty altitude cell, which gives -777 in the altitude field; W2 is absent because
  // its marker holds only p.
  EXPECT_EQ(ReadFile(tracks), TrackHeaderFor(3) +
                                  "53.202050,50.418717,0,328,,,\r\n"
                                  "53.000000,50.500000,0,-777,,,\r\n");
}

// A row marked only P needs no track file, so a track path inside a folder that does not exist is
// never opened and the run still reports ready.
TEST_F(ConvertTableTest, CreatesOnlyTheNeededOutput) {
  SetSource("W\t1\t0\t2\t0\t\t\tP\r\n");
  tracks = folder.Path("no-such-folder/x.plt");
  EXPECT_EQ(Run(), Shown{kReady});
  EXPECT_TRUE(std::filesystem::exists(waypoints));

  // Five cells and no marker make a track-only row, so here an empty waypoint name is accepted.
  SetSource("T\t1\t0\t2\t0\r\n");
  waypoints = "";
  tracks = folder.Path("points.plt");
  EXPECT_EQ(Run(), Shown{kReady});
  EXPECT_EQ(ReadFile(tracks), TrackHeaderFor(1) + "1.000000,2.000000,0,-777,,,\r\n");
}

// The missing name is reported before either file is created, so the output that does have a name
// is not left behind.
TEST_F(ConvertTableTest, AnEmptyNameForANeededOutputIsReportedAsEmpty) {
  SetSource("W\t53\t1\t50\t2\t\t\tPT\r\n");
  waypoints = "";
  EXPECT_EQ(Run(), Shown{"warning: Не указан файл путевых точек."});
  EXPECT_FALSE(std::filesystem::exists(tracks));
  waypoints = folder.Path("points.wpt");
  tracks = "";
  EXPECT_EQ(Run(), Shown{"warning: Не указан файл трека."});
  EXPECT_FALSE(std::filesystem::exists(waypoints));
}

// A run that writes one of the two files says which one it did not write,
// and why.
struct UnwrittenCase {
  const char* name;
  const char* table;
  const char* note;
};

class UnwrittenFileTest : public ConvertTableTest,
                          public testing::WithParamInterface<UnwrittenCase> {};

// Every case still ends in the ready message: a run that writes one file is a success, and the
// note only explains the other.
TEST_P(UnwrittenFileTest, NamesTheFileNotWrittenAndWhy) {
  SetSource(GetParam().table);
  EXPECT_EQ(Run(), Shown{kReady});
  EXPECT_EQ(UnwrittenFileNote(last.summary), GetParam().note);
}

// The name generator uses each case's name field, so names must stay unique and be valid test
// identifiers. In the pole case, degrees -90 with 30 minutes give -90.5, past the latitude range,
// so the numbers read but give no point.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnwrittenFileTest,
    testing::Values(
        // The seven columns the help text describes: every row a track point.
        UnwrittenCase{"noMarkerColumn",
                      "W\t53\t1\t50\t2\t100\tLake\r\nV\t53\t2\t50\t2\t0\tHill\r\n",
                      "Файл путевых точек не создан: ни одна строка не помечена P."},
        UnwrittenCase{"waypointNumbersUnreadable", "W\t53\t61\t50\t1\t\t\tP\r\nT\t53\t1\t50\t1\r\n",
                      "Файл путевых точек не создан: ни в одной строке с меткой P числа не "
                      "читаются."},
        UnwrittenCase{"onlyWaypoints", "W\t53\t1\t50\t2\t\t\tP\r\n",
                      "Файл трека не создан: нет строк с меткой T или без метки."},
        UnwrittenCase{"trackNumbersUnreadable", "W\t53\t1\t50\t2\t\t\tP\r\nT\t53\t61\t50\t1\r\n",
                      "Файл трека не создан: ни в одной строке трека числа не читаются."},
        // A heading row is no row of either file, whatever its marker cell says.
        UnwrittenCase{"onlyWaypointsUnderAHeading",
                      "Name\tLat\tMin\tLon\tMin\tAlt\tDescr\tKind\r\nW\t53\t1\t50\t2\t\t\tP\r\n",
                      "Файл трека не создан: нет строк с меткой T или без метки."},
        UnwrittenCase{"onlyTrackUnderAHeading",
                      "Name\tLat\tMin\tLon\tMin\tAlt\tDescr\tPoint\r\nT\t53\t1\t50\t2\r\n",
                      "Файл путевых точек не создан: ни одна строка не помечена P."},
        // Numbers that read but give no point say so too.
        UnwrittenCase{"waypointsBeyondThePoles",
                      "Name\tLat SK-42\tMin\tLon\tMin\r\nW\t-90\t30\t50\t2\t\t\tP\r\n"
                      "T\t53\t1\t50\t2\r\n",
                      "Файл путевых точек не создан: ни в одной строке с меткой P числа не "
                      "читаются или точки вне земного шара."},
        UnwrittenCase{"bothWritten", "W\t53\t1\t50\t2\t\t\tPT\r\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A run that would write no point line asks nothing and touches nothing, and
// an output no line converts for is left alone.
TEST_F(ConvertTableTest, TouchesOnlyOutputsThatReceivePoints) {
  // Built before SetSource, which is fine because the source path does not change.
  const std::string noPoints = "warning: " + NoPointsText(source);
  // Four cells are fewer than the five a point line needs, so no line is complete and nothing is
  // asked or created.
  SetSource("only\tfour\tcells\there\r\n");
  EXPECT_EQ(Run(), Shown{noPoints});
  EXPECT_FALSE(std::filesystem::exists(waypoints) || std::filesystem::exists(tracks));

  folder.Write("points.wpt", "old waypoints");
  folder.Write("points.plt", "old tracks");
  // A heading and then a row whose minutes hold two separators: no point comes out, so neither
  // pre-existing file is asked about, even though two yes answers are scripted.
  SetSource("Name\tLat\tMin\tLon\tMin\tAlt\tText\tPT\r\nA\t53\t12,1,5\t50\t1\r\n");
  EXPECT_EQ(Run({Answer::kYes, Answer::kYes}), Shown{noPoints});
  EXPECT_EQ(ReadFile(waypoints), "old waypoints");
  EXPECT_EQ(ReadFile(tracks), "old tracks");

  // Only the track line converts: the waypoint file is not asked about.
  SetSource("W\t53\t61\t50\t1\t\t\tP\r\nT\t53\t1\t50\t1\r\n");
  // One question for the track file only, then ready; 53 1 and 50 1 give 53 + 1/60 = 53.016667 and
  // 50.016667.
  EXPECT_EQ(Run({Answer::kYes}), (Shown{"question: " + AlreadyExistsText(tracks), kReady}));
  EXPECT_EQ(ReadFile(waypoints), "old waypoints");
  EXPECT_EQ(ReadFile(tracks), TrackHeaderFor(1) + "53.016667,50.016667,0,-777,,,\r\n");
}

TEST_F(ConvertTableTest, ReportsSkippedLinesButNotAHeading) {
  std::string table = "Name\tLat\tMin\tLon\tMin\r\n";
  table += "A\t53\t61.5\t50\t1\r\n";                               // 2: minutes out of range
  table += "incomplete\r\n";                                       // 3: not complete, not reported
  table += "B\tN53\t1\t50\t1\r\n";                                 // 4: degrees not a number
  table += "C\t53\t1\t50\t1,5.5\r\n";                              // 5: two separators
  table += "D\t53\t1\t50\t1\r\n";                                  // 6: converts
  for (int i = 0; i < 25; ++i) table += "E\t53\tx\t50\t1\tP\r\n";  // 7 to 31
  SetSource(table);
  EXPECT_EQ(Run(), Shown{kReady});
  const RunSummary& summary = last.summary;
  EXPECT_EQ(summary.skippedLines, 28);
  EXPECT_EQ(summary.tracksWritten, 1);
  EXPECT_EQ(summary.waypointsWritten, 0);
  // The listed entries stop at kListedSkippedLines however many lines were skipped.
  ASSERT_EQ(summary.firstSkipped.size(), kListedSkippedLines);
  const auto& first = summary.firstSkipped;
  EXPECT_EQ(first[0].lineNumber, 2);
  EXPECT_EQ(first[0].cell, kLatMinutes);
  EXPECT_EQ(first[0].why, Rejection::kOutOfRange);
  EXPECT_EQ(first[0].text, "61.5");
  EXPECT_EQ(first[1].lineNumber, 4);
  EXPECT_EQ(first[1].cell, kLatDegrees);
  EXPECT_EQ(first[1].why, Rejection::kNotANumber);
  EXPECT_EQ(first[2].lineNumber, 5);
  EXPECT_EQ(first[2].cell, kLonMinutes);
  EXPECT_EQ(first[2].why, Rejection::kNotANumber);
  EXPECT_EQ(first[19].lineNumber, 23);
  // The note names ten line numbers and counts the rest: 28 - 10 = 18.
  EXPECT_EQ(SkippedLinesNote(summary),
            "Пропущены строки: 2, 4, 5, 7, 8, 9, 10, 11, 12, 13 и ещё 18 — числа в них не "
            "читаются.");

  // A first line with digits in its coordinates is a point, not a heading.
  SetSource("A1\t53\tN\t50\t1\r\nD\t53\t1\t50\t1\r\n");
  // The track file exists from the previous run, so one yes answer is needed for the overwrite
  // question.
  Run({Answer::kYes});
  EXPECT_EQ(SkippedLinesNote(last.summary), "Пропущены строки: 1 — числа в них не читаются.");
  SetSource("D\t53\t1\t50\t1\r\n");
  Run({Answer::kYes});
  EXPECT_EQ(SkippedLinesNote(last.summary), "");
}

// A formula whose result the sheet does not hold is said, never read as
// empty (which would lose its row) or as a stale 0 (a point at 0°).
TEST_F(ConvertTableTest, NamesRowsWhoseFormulasHaveNoValue) {
  // Row 1 is a complete point with plain values.
  const std::string point =
      "<row r=\"1\"><c t=\"inlineStr\"><is><t>A</t></is></c><c><v>53</v></c><c><v>1.5</v></c>"
      "<c><v>50</v></c><c><v>2.5</v></c></row>";
  // Row 2 has a formula with no stored value in its latitude-minutes cell and is skipped. Row 3
  // stores 0 for its formula in the longitude-degrees cell and is read as a point, giving two
  // track points.
  const std::string formulas =
      "<row r=\"2\"><c t=\"inlineStr\"><is><t>B</t></is></c><c><v>53</v></c><c><f>C1*2</f></c>"
      "<c><v>50</v></c><c><v>2.5</v></c></row>"
      "<row r=\"3\"><c t=\"inlineStr\"><is><t>C</t></is></c><c><v>53</v></c><c><v>1.5</v></c>"
      "<c><f>B1</f><v>0</v></c><c><v>2.5</v></c></row>";
  source = folder.Write("points.xlsx", testing_support::MakeXlsx(point + formulas));
  EXPECT_EQ(Run(), Shown{kReady});
  EXPECT_EQ(last.summary.tracksWritten, 2);
  ASSERT_EQ(last.summary.firstSkipped.size(), 1u);
  EXPECT_EQ(last.summary.firstSkipped[0].lineNumber, 2);
  EXPECT_EQ(last.summary.firstSkipped[0].cell, kLatMinutes);
  EXPECT_EQ(last.summary.firstSkipped[0].why, Rejection::kFormulaWithoutValue);
  EXPECT_EQ(SkippedLinesNote(last.summary),
            "Пропущены строки: 2 — в них формула без вычисленного значения: откройте и "
            "сохраните файл в Calc или Excel.");

  // Results stored only as placeholders, to be computed when opened.
  source = folder.Write("stale.xlsx", testing_support::MakeXlsx(formulas, {}, true,
                                                                "<calcPr fullCalcOnLoad=\"1\"/>"));
  EXPECT_EQ(Run({Answer::kYes}),
            Shown{"warning: " + NoPointsText(source) +
                  " В таблице формулы без вычисленных значений: откройте и сохраните файл в "
                  "Calc или Excel."});
}

// A repeated row is read once: its repetitions give its points, or its
// rejection with its cell, each under its own line number.
TEST_F(ConvertTableTest, ReadsRepeatedRowsAsTheRowTheyRepeat) {
  // Builds one repeated row whose second, fourth and fifth cells are fixed and whose third cell is
  // the latitude minutes, each number written both as its value and as its text.
  const auto row = [](const char* repeat, const char* latMinutes) {
    const auto number = [](const char* value) {
      return std::string("<table:table-cell office:value-type=\"float\" office:value=\"") + value +
             "\"><text:p>" + value + "</text:p></table:table-cell>";
    };
    return std::string("<table:table-row table:number-rows-repeated=\"") + repeat +
           "\"><table:table-cell office:value-type=\"string\"><text:p>A</text:p>"
           "</table:table-cell>" +
           number("53") + number(latMinutes) + number("50") + number("2.5") + "</table:table-row>";
  };
  source = folder.Write(
      "repeats.ods", testing_support::MakeOds(row("2", "1.5") + row("3", "75") + row("1", "1.5")));
  EXPECT_EQ(Run(), Shown{kReady});
  EXPECT_EQ(last.summary.tracksWritten, 3);
  ASSERT_EQ(last.summary.firstSkipped.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const SkippedLine& line = last.summary.firstSkipped[i];
    EXPECT_EQ(line.lineNumber, static_cast<std::int64_t>(i + 3));
    EXPECT_EQ(line.cell, kLatMinutes);
    EXPECT_EQ(line.why, Rejection::kOutOfRange);
    EXPECT_EQ(line.text, "75");
  }
}

// The source was never written here, so its path names no file.
TEST_F(ConvertTableTest, WarnsWhenTheSourceCannotBeOpened) {
  EXPECT_EQ(Run(), Shown{"warning: " + CannotOpenText(source)});
  source = "";
  EXPECT_EQ(Run(), Shown{"warning: " + CannotOpenText("")});
  // A path naming the folder itself is a folder, not a readable file.
  source = folder.Path("");
  EXPECT_EQ(Run(), Shown{"warning: " + CannotOpenText(source)});
}

// Waypoints are asked about before tracks, and nothing is written until every question has a yes.
TEST_F(ConvertTableTest, AsksAllQuestionsBeforeCreatingAnything) {
  SetSource("W\t1\t0\t2\t0\t\t\tPT\r\n");
  folder.Write("points.wpt", "old waypoints");
  folder.Write("points.plt", "old tracks");
  const Shown questions{"question: " + AlreadyExistsText(waypoints),
                        "question: " + AlreadyExistsText(tracks)};

  // A no to the second question leaves both files as they were, even though the first answer was
  // yes.
  EXPECT_EQ(Run({Answer::kYes, Answer::kNo}), questions);
  EXPECT_EQ(ReadFile(waypoints), "old waypoints");
  EXPECT_EQ(ReadFile(tracks), "old tracks");

  // A no to the first question ends the run before the second is asked.
  EXPECT_EQ(Run({Answer::kNo}), Shown{questions[0]});
  EXPECT_EQ(ReadFile(waypoints), "old waypoints");

  // A box closed without an answer is no consent either.
  EXPECT_EQ(Run({Answer::kYes, Answer::kClosed}), questions);
  EXPECT_EQ(ReadFile(waypoints), "old waypoints");
  EXPECT_EQ(ReadFile(tracks), "old tracks");

  Shown expected = questions;
  expected.push_back(kReady);
  EXPECT_EQ(Run({Answer::kYes, Answer::kYes}), expected);
  EXPECT_TRUE(ReadFile(waypoints).starts_with(kWaypointHeader));
  EXPECT_TRUE(ReadFile(tracks).starts_with(TrackHeaderFor(1)));
}

// Each case names as an output the source itself, a hard link to it, the other output under a
// different spelling, or a symbolic link to the source. Each expects a warning naming the refused
// path and a source left byte for byte as it was.
TEST_F(ConvertTableTest, RefusesOutputsThatNameTheSourceOrEachOther) {
  const std::string table = "W\t1\t0\t2\t0\t\t\tPT\r\n";
  SetSource(table);
  const std::string hardLink = folder.Path("hard.plt");
  std::filesystem::create_hard_link(source, hardLink);

  struct Case {
    std::string waypoints, tracks, refused;
  };
  std::vector<Case> cases = {
      {source, tracks, source},
      {waypoints, hardLink, hardLink},
      {waypoints, folder.Path("./points.wpt"), folder.Path("./points.wpt")},
  };
#ifndef _WIN32
  // Symbolic links on Windows need a privilege most users lack.
  const std::string link = folder.Path("link.wpt");
  std::filesystem::create_symlink(source, link);
  cases.push_back({link, tracks, link});
#endif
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

// A folder that does not exist makes the output impossible to create, and no question is shown
// before the warning.
TEST_F(ConvertTableTest, WarnsForOutputsThatCannotBeCreated) {
  SetSource("W\t1\t0\t2\t0\t\t\tPT\r\n");
  std::filesystem::create_directory(folder.Path("dir.plt"));
  const std::string missingFolder = folder.Path("missing/points.wpt");
  waypoints = missingFolder;
  EXPECT_EQ(Run(), Shown{"warning: " + CannotOpenText(missingFolder)});

  waypoints = folder.Path("points.wpt");
  tracks = folder.Path("dir.plt");  // a folder: no question, then a warning
  EXPECT_EQ(Run(), Shown{"warning: " + CannotOpenText(tracks)});
  // Failure on the track output must stop the run before the waypoint file is created.
  EXPECT_FALSE(std::filesystem::exists(waypoints)) << "a half-done run left a file behind";
}

// Minutes typed with either separator read, whichever the locale's is.
TEST_F(ConvertTableTest, ReadsMinutesWithEitherSeparator) {
  // Both rows give the same point: with ',' as the decimal separator, minutes written with '.'
  // still read.
  SetSource("A\t53\t12,123\t50\t25,123\r\nB\t53\t12.123\t50\t25.123\r\n");
  Run({}, {.decimalSeparator = ','});
  EXPECT_EQ(
      ReadFile(tracks),
      TrackHeaderFor(2) + "53.202050,50.418717,0,-777,,,\r\n53.202050,50.418717,0,-777,,,\r\n");
}

// The write fails only when data reaches the device, so the error surfaces as a thrown FileError,
// not as a shown message.
TEST_F(ConvertTableTest, ReportsADiskFullWriteAsAFileError) {
#ifdef _WIN32
  // GTEST_SKIP returns from the test body, so the lines below run only on other systems.
  GTEST_SKIP() << "Windows has no device that is always full";
#endif
  SetSource("T\t1\t0\t2\t0\r\n");
  // The device already exists, so one yes answer gets past the overwrite question to the write
  // itself.
  tracks = "/dev/full";
  try {
    Run({Answer::kYes});
    FAIL() << "the write to a full disk went unnoticed";
  } catch (const FileError& error) {
    // The expected code 112 and its text are the FileError this run must raise.
    EXPECT_EQ(error.code(), 112);
    EXPECT_STREQ(error.what(), "I/O error 112");
  }
}

// A source that another copy holds open for writing cannot be read (on
// Windows only one that shares nothing, below the file layer), and an
// output it holds cannot be created.
TEST_F(ConvertTableTest, RespectsLocksOfOtherOpeners) {
  SetSource("T\t1\t0\t2\t0\r\n");
#ifndef _WIN32
  {
    OutputFile writer(source);
    EXPECT_EQ(Run(), Shown{"warning: " + CannotOpenText(source)});
  }
#endif
  folder.Write("points.plt", "kept");
  {
    // The reader holds the existing track file open: the overwrite question is still asked and
    // answered yes, yet the last message is a warning and the old contents stay.
    InputFile reader(tracks);
    EXPECT_EQ(Run({Answer::kYes}).back(), "warning: " + CannotOpenText(tracks));
  }
  EXPECT_EQ(ReadFile(tracks), "kept");
}

}  // namespace
}  // namespace tavrinok
