// Whole runs writing GPX and KML: chosen by the output's name, one file for
// both kinds, points off the globe left out and reported, text as the table
// holds it whatever its encoding.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conversion/run/convert_table.h"
#include "scripted_boxes.h"
#include "sheet_files.h"
#include "sheet_xml.h"
#include "test_support.h"
#include "texts/run_texts.h"

namespace tavrinok {
namespace {

using testing_support::ReadFile;
using testing_support::ScriptedBoxes;
using Shown = std::vector<std::string>;

const std::string kReady = std::string("information: ") + kReadyText;

const std::string kGpxStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.1\" creator=\"Tavrinok 1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
    "http://www.topografix.com/GPX/1/1/gpx.xsd\">\n";
const std::string kKmlStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n  <name>route</name>\n"
    "  <Style id=\"waypoint\"><IconStyle><color>ff00a5ff</color></IconStyle></Style>\n"
    "  <Style id=\"track\"><IconStyle><color>ff0000ff</color></IconStyle>"
    "<LineStyle><color>ff0000ff</color><width>3</width></LineStyle></Style>\n";

// The GPX metadata of the table route.txt with these bounds.
std::string GpxMetadata(const std::string& bounds) {
  return "  <metadata><name>route</name><bounds " + bounds + "/></metadata>\n";
}

class XmlRunTest : public testing::Test {
 protected:
  Shown Run(const std::string& table, const std::string& waypoints, const std::string& tracks,
            std::deque<Answer> answers = {}) {
    last = ScriptedBoxes(std::move(answers));
    ConvertTable({folder.Write("route.txt", table), folder.Path(waypoints), folder.Path(tracks)},
                 last);
    return last.shown;
  }
  std::string Read(const std::string& name) const { return ReadFile(folder.Path(name)); }

  testing_support::TempFolder folder;
  ScriptedBoxes last;
};

const std::string kMixed =
    "Name\tLat\tMin\tLon\tMin\tAlt\tText\tKind\r\n"
    "T1\t53\t0\t50\t30\r\n"
    "W1\t53\t30\t50\t0\t7\tLake\tP\r\n"
    "T2\t53\t1\t50\t31\t\t\tT\r\n";

TEST_F(XmlRunTest, OneGpxFileHoldsWaypointsThenTheTrack) {
  EXPECT_EQ(Run(kMixed, "route.gpx", "./route.gpx"), Shown{kReady});
  EXPECT_EQ(Read("route.gpx"),
            kGpxStart +
                GpxMetadata("minlat=\"53.000000\" minlon=\"50.000000\" maxlat=\"53.500000\" "
                            "maxlon=\"50.516667\"") +
                "  <wpt lat=\"53.500000\" lon=\"50.000000\"><ele>7</ele><name>W1</name>"
                "<desc>Lake</desc></wpt>\n"
                "  <trk>\n    <name>route</name>\n    <trkseg>\n"
                "      <trkpt lat=\"53.000000\" lon=\"50.500000\"></trkpt>\n"
                "      <trkpt lat=\"53.016667\" lon=\"50.516667\"></trkpt>\n"
                "    </trkseg>\n  </trk>\n</gpx>\n");
  EXPECT_EQ(last.summary.waypointsWritten, 1);
  EXPECT_EQ(last.summary.tracksWritten, 2);
}

// One file for both kinds is written even when the table has only one of
// them; the note says which kind it lacks, not that a file was not created.
TEST_F(XmlRunTest, OneFileForBothNamesTheKindItLacks) {
  struct Case {
    const char* table;
    const char* waypoints;
    const char* tracks;
    const char* note;
  };
  const Case cases[] = {
      {"W1\t53\t30\t50\t0\t\t\tP\r\n", "one.gpx", "one.gpx",
       "Трека в файле нет: нет строк с меткой T или без метки."},
      {"T1\t53\t0\t50\t30\r\n", "one.kml", "./one.kml",
       "Путевых точек в файле нет: ни одна строка не помечена P."},
      {"W1\t53\t30\t50\t0\t\t\tP\r\nT1\t53\t61\t50\t30\r\n", "two.gpx", "two.gpx",
       "Трека в файле нет: ни в одной строке трека числа не читаются."},
      // Two files: the one not written is named as before.
      {"W1\t53\t30\t50\t0\t\t\tP\r\n", "w.gpx", "t.gpx",
       "Файл трека не создан: нет строк с меткой T или без метки."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.waypoints) + " " + c.tracks);
    EXPECT_EQ(Run(c.table, c.waypoints, c.tracks), Shown{kReady});
    EXPECT_EQ(UnwrittenFileNote(last.summary), c.note);
  }
  EXPECT_TRUE(std::filesystem::exists(folder.Path("one.gpx")));
  EXPECT_FALSE(std::filesystem::exists(folder.Path("t.gpx")));
}

TEST_F(XmlRunTest, OneKmlFileIsAskedAboutOnce) {
  folder.Write("route.kml", "old");
  EXPECT_EQ(Run(kMixed, "route.kml", "route.kml", {Answer::kYes}),
            (Shown{"question: " + AlreadyExistsText(folder.Path("route.kml")), kReady}));
  EXPECT_EQ(Read("route.kml"),
            kKmlStart +
                "  <Folder><name>Точки</name>\n"
                "  <Placemark><name>W1</name><description>Lake</description>"
                "<styleUrl>#waypoint</styleUrl><Point><altitudeMode>absolute</altitudeMode>"
                "<coordinates>50.000000,53.500000,7</coordinates></Point></Placemark>\n"
                "  </Folder>\n  <Folder><name>Трек</name>\n"
                "  <Placemark><name>route</name><styleUrl>#track</styleUrl><LineString>"
                "<tessellate>1</tessellate><altitudeMode>clampToGround</altitudeMode>"
                "<coordinates>\n    50.500000,53.000000\n    50.516667,53.016667\n"
                "  </coordinates></LineString></Placemark>\n  </Folder>\n</Document>\n</kml>\n");
}

// The format follows each output's name, in any case; the other output
// keeps its own.
TEST_F(XmlRunTest, EachOutputTakesTheFormatOfItsName) {
  EXPECT_EQ(Run(kMixed, "w.GPX", "t.plt"), Shown{kReady});
  EXPECT_TRUE(Read("w.GPX").starts_with(
      kGpxStart +
      GpxMetadata("minlat=\"53.500000\" minlon=\"50.000000\" maxlat=\"53.500000\" "
                  "maxlon=\"50.000000\"") +
      "  <wpt lat=\"53.500000\""));
  EXPECT_TRUE(Read("t.plt").starts_with("OziExplorer Track Point File Version 2.1\r\n"));
  EXPECT_EQ(Run(kMixed, "w.wpt", "t.Kml"), Shown{kReady});
  EXPECT_TRUE(Read("w.wpt").starts_with("OziExplorer Waypoint File Version 1.1\r\n"));
  EXPECT_TRUE(Read("t.Kml").starts_with(kKmlStart + "  <Folder><name>Трек</name>\n"
                                                    "  <Placemark><name>route</name>"));
  // One file as GPX and as KML at once is refused like any other pair.
  folder.Write("both.gpx", "old");
  std::filesystem::create_hard_link(folder.Path("both.gpx"), folder.Path("both.kml"));
  const Shown shown = Run(kMixed, "both.gpx", "both.kml", {Answer::kYes, Answer::kYes});
  EXPECT_EQ(shown.back(), "warning: " + CannotOpenText(folder.Path("both.kml")));
  EXPECT_EQ(Read("both.gpx"), "old");
}

TEST_F(XmlRunTest, LeavesOutAndReportsPointsOffTheGlobe) {
  const std::string table =
      "A\t95\t0\t50\t0\t\t\tPT\r\n"
      "B\t53\t0\t180\t30\t\t\tT\r\n"
      "C\t53\t0\t180\t0\r\n";
  EXPECT_EQ(Run(table, "a.wpt", "a.gpx"), Shown{kReady});
  // The waypoint file still takes what it can hold.
  EXPECT_NE(Read("a.wpt").find("1,A, 95.000000,50.000000"), std::string::npos);
  EXPECT_EQ(Read("a.gpx"), kGpxStart +
                               GpxMetadata("minlat=\"53.000000\" minlon=\"-180.000000\" "
                                           "maxlat=\"53.000000\" maxlon=\"-180.000000\"") +
                               "  <trk>\n    <name>route</name>\n    <trkseg>\n"
                               "      <trkpt lat=\"53.000000\" lon=\"-180.000000\"></trkpt>\n"
                               "    </trkseg>\n  </trk>\n</gpx>\n");
  ASSERT_EQ(last.summary.skippedLines, 2);
  EXPECT_EQ(last.summary.firstSkipped[0].lineNumber, 1);
  EXPECT_EQ(last.summary.firstSkipped[0].cell, kLatDegrees);
  EXPECT_EQ(last.summary.firstSkipped[0].why, Rejection::kOffTheGlobe);
  EXPECT_EQ(last.summary.firstSkipped[1].text, "180.500000");
  EXPECT_EQ(SkippedLinesNote(last.summary),
            "Пропущены строки: 1, 2 — числа в них не читаются или точки вне земного шара.");

  // Nothing left to write: the no-points warning, and no file.
  EXPECT_EQ(Run("A\t95\t0\t50\t0\r\n", "n.gpx", "n.gpx"),
            Shown{"warning: " + NoPointsText(folder.Path("route.txt"))});
  EXPECT_FALSE(std::filesystem::exists(folder.Path("n.gpx")));
}

// ASCII text as UTF-16LE, the Cyrillic letters given as their code units.
std::string Utf16Le(const std::u16string& text) {
  std::string out;
  for (const char16_t c : text) out += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  return out;
}

struct EncodingCase {
  std::string name;
  std::string table;
  std::string gpxName;
  std::string gpxDescription;
};

class XmlEncodingTest : public XmlRunTest, public testing::WithParamInterface<EncodingCase> {};

TEST_P(XmlEncodingTest, KeepsTheTableText) {
  ASSERT_EQ(Run(GetParam().table, "t.gpx", "t.gpx"), Shown{kReady});
  EXPECT_EQ(Read("t.gpx"), kGpxStart +
                               GpxMetadata("minlat=\"53.000000\" minlon=\"50.000000\" "
                                           "maxlat=\"53.000000\" maxlon=\"50.000000\"") +
                               "  <wpt lat=\"53.000000\" lon=\"50.000000\"><name>" +
                               GetParam().gpxName + "</name><desc>" + GetParam().gpxDescription +
                               "</desc></wpt>\n</gpx>\n");
}

INSTANTIATE_TEST_SUITE_P(
    Tables, XmlEncodingTest,
    testing::Values(
        EncodingCase{"Windows1251",
                     "\xD1\xEE\xF1\xED\xE0 \xB9\x31\t53\t0\t50\t0\t\t\"\xCE\xE7\xE5\xF0\xEE, "
                     "\xD1\xE0\xE4 \"\"x\"\"\"\tP",
                     "Сосна №1", "Озеро, Сад &quot;x&quot;"},
        EncodingCase{"Utf8", "Қала Сосна\t53\t0\t50\t0\t\t<Сад> & 😀\tP", "Қала Сосна",
                     "&lt;Сад&gt; &amp; 😀"},
        EncodingCase{"Utf16", "\xFF\xFE" + Utf16Le(u"Қала\t53\t0\t50\t0\t\t\U0001F600\tP"), "Қала",
                     "😀"}),
    [](const auto& info) { return info.param.name; });

// A name and a description holding quotes, as each kind of source gives
// them: the text as typed in GPX and KML, the .wpt bytes as before.
class QuotedTextTest : public XmlRunTest, public testing::WithParamInterface<std::string> {};

TEST_P(QuotedTextTest, ComesOutAsTyped) {
  const std::string name = "Камень \"Три брата\"";
  const std::string description = "Say \"hi\", twice";
  std::string source;
  if (GetParam() == "txt") {
    source = folder.Write(
        "route.txt",
        "\"Камень \"\"Три брата\"\"\"\t53\t0\t50\t0\t\t\"Say \"\"hi\"\", twice\"\tP\r\n");
  } else {
    const std::string cells[] = {name, "53", "0", "50", "0", "", description, "P"};
    std::string row;
    for (std::size_t i = 0; i < std::size(cells); ++i) {
      const std::string text = testing_support::SheetText(cells[i]);
      row += GetParam() == "ods" ? "<table:table-cell office:value-type=\"string\"><text:p>" +
                                       text + "</text:p></table:table-cell>"
                                 : "<c t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
    }
    source = folder.Write(
        "route." + GetParam(),
        GetParam() == "ods"
            ? testing_support::MakeOds("<table:table-row>" + row + "</table:table-row>")
            : testing_support::MakeXlsx("<row r=\"1\">" + row + "</row>"));
  }
  for (const char* output : {"t.gpx", "t.kml", "t.wpt"}) {
    last = ScriptedBoxes();
    ConvertTable({source, folder.Path(output), folder.Path(output)}, last);
    ASSERT_EQ(last.shown, Shown{kReady}) << output;
  }
  EXPECT_NE(Read("t.gpx").find("<name>Камень &quot;Три брата&quot;</name>"
                               "<desc>Say &quot;hi&quot;, twice</desc>"),
            std::string::npos);
  EXPECT_NE(Read("t.kml").find("<name>Камень &quot;Три брата&quot;</name>"
                               "<description>Say &quot;hi&quot;, twice</description>"),
            std::string::npos);
  EXPECT_NE(Read("t.wpt").find("1,\"------ , 53.000000,50.000000,0,0,0,3,0,65535,"
                               "Say \"hi\"\xD1 twice, 0,0,0,-777,"),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Sources, QuotedTextTest, testing::Values("txt", "ods", "xlsx"));

// A decimal altitude goes whole into GPX and KML; the .wpt and .plt keep
// whole metres or -777, and the run names the rows concerned.
TEST_F(XmlRunTest, WritesDecimalAltitudesWhereTheyFit) {
  const std::string table =
      "W1\t53\t0\t50\t0\t1234,5\t\tPT\r\n"
      "W2\t53\t0\t50\t0\t-0.25\t\tP\r\n"
      "T1\t53\t0\t50\t0\t12\r\n";
  EXPECT_EQ(Run(table, "a.gpx", "a.kml"), Shown{kReady});
  EXPECT_NE(Read("a.gpx").find("<ele>1234.5</ele>"), std::string::npos);
  EXPECT_NE(Read("a.gpx").find("<ele>-0.25</ele>"), std::string::npos);
  EXPECT_NE(Read("a.kml").find("50.000000,53.000000,1234.5\n    50.000000,53.000000,12\n"),
            std::string::npos);
  EXPECT_EQ(last.summary.remarkedLines, 0);

  EXPECT_EQ(Run(table, "a.wpt", "a.plt"), Shown{kReady});
  EXPECT_NE(Read("a.wpt").find(", 0,0,0,-777,"), std::string::npos);
  EXPECT_NE(Read("a.plt").find("53.000000,50.000000,0,-777,,,\r\n53.000000,50.000000,0,39,,,"),
            std::string::npos);
  ASSERT_EQ(last.summary.remarkedLines, 2);
  for (const RemarkedLine& line : last.summary.firstRemarked) {
    EXPECT_EQ(line.what, Remark::kAltitudeNotWhole);
    EXPECT_EQ(line.cell, kAltitude);
  }
  EXPECT_EQ(last.summary.firstRemarked[0].lineNumber, 1);
  EXPECT_EQ(last.summary.firstRemarked[0].text, "1234,5");
  EXPECT_EQ(last.summary.firstRemarked[1].lineNumber, 2);
  EXPECT_NE(ClosingNote(last.summary)
                .find("Строки 1, 2: высота не в целых метрах, в .wpt/.plt "
                      "записано -777 (в GPX и KML она полная)."),
            std::string::npos)
      << ClosingNote(last.summary);
  // Only the file that cannot hold it counts.
  EXPECT_EQ(Run(table, "b.gpx", "b.plt"), Shown{kReady});
  EXPECT_EQ(last.summary.remarkedLines, 1);
}

// A table read by its heading's names gives GPX and KML the same text as
// typed and the same decimal heights as the fixed columns do.
TEST_F(XmlRunTest, TablesReadByTheirHeadingAlike) {
  const std::string table =
      "Название\tШирота\tДолгота\tВысота\tТип\r\n"
      "\"Камень \"\"Три брата\"\"\"\t53.5\t50.25\t1234,5\tP\r\n"
      "T1\t53.6\t50.35\t\tT\r\n";
  EXPECT_EQ(Run(table, "a.gpx", "a.gpx"), Shown{kReady});
  EXPECT_NE(Read("a.gpx").find("<wpt lat=\"53.500000\" lon=\"50.250000\"><ele>1234.5</ele>"
                               "<name>Камень &quot;Три брата&quot;</name>"),
            std::string::npos)
      << Read("a.gpx");
  EXPECT_EQ(Run(table, "a.kml", "a.kml"), Shown{kReady});
  EXPECT_NE(Read("a.kml").find("<altitudeMode>absolute</altitudeMode>"
                               "<coordinates>50.250000,53.500000,1234.5</coordinates>"),
            std::string::npos)
      << Read("a.kml");
  EXPECT_EQ(last.summary.remarkedLines, 0);
}

// Symbol and category columns: GPX <sym> and <type>; in KML a style and a
// folder for each category, its waypoints together in the table's order,
// those without one after them.
TEST_F(XmlRunTest, GroupsWaypointsByTheirCategory) {
  const std::string table =
      "Name\tLat\tLon\tSymbol\tCategory\tType\r\n"
      "W1\t1\t1\tWater\tРодник\tP\r\n"
      "W2\t2\t2\t\t\"Пик \"\"Л\"\"\"\tP\r\n"
      "T1\t3\t3\t\t\tT\r\n"
      "W3\t4\t4\t\t\tP\r\n"
      "W4\t5\t5\t\tРодник\tP\r\n";
  EXPECT_EQ(Run(table, "a.gpx", "a.gpx"), Shown{kReady});
  EXPECT_NE(Read("a.gpx").find("<name>W1</name><sym>Water</sym><type>Родник</type></wpt>\n"
                               "  <wpt lat=\"2.000000\" lon=\"2.000000\"><name>W2</name>"
                               "<type>Пик &quot;Л&quot;</type></wpt>\n"
                               "  <wpt lat=\"4.000000\" lon=\"4.000000\"><name>W3</name></wpt>"),
            std::string::npos)
      << Read("a.gpx");

  EXPECT_EQ(Run(table, "a.kml", "a.kml"), Shown{kReady});
  const auto placemark = [](const std::string& name, const std::string& style, int at) {
    const std::string degrees = std::to_string(at) + ".000000";
    return "  <Placemark><name>" + name + "</name><styleUrl>#" + style +
           "</styleUrl><Point><coordinates>" + degrees + "," + degrees +
           "</coordinates></Point></Placemark>\n";
  };
  EXPECT_EQ(Read("a.kml").substr(0, Read("a.kml").find("  <Folder><name>Трек")),
            kKmlStart +
                "  <Style id=\"category1\"><IconStyle><color>ffff0000</color></IconStyle>"
                "</Style>\n"
                "  <Style id=\"category2\"><IconStyle><color>ff00b000</color></IconStyle>"
                "</Style>\n"
                "  <Folder><name>Точки</name>\n"
                "  <Folder><name>Родник</name>\n" +
                placemark("W1", "category1", 1) + placemark("W4", "category1", 5) +
                "  </Folder>\n"
                "  <Folder><name>Пик &quot;Л&quot;</name>\n" +
                placemark("W2", "category2", 2) + "  </Folder>\n" + placemark("W3", "waypoint", 4) +
                "  </Folder>\n");
  EXPECT_EQ(last.summary.waypointsWritten, 4);
}

// The bounds of every point written, however the points widen them: by
// their minutes within a degree already seen, across zero, by hexadecimal
// degrees, up to the minutes that stop short of the next degree; rows inside
// them and rows that give no point change nothing.
TEST_F(XmlRunTest, GpxBoundsHoldEveryPointWritten) {
  const std::string table =
      "W1\t53\t10\t50\t10\t\t\tP\r\n"
      "W2\t53\t5\t50\t20\t\t\tP\r\n"
      "W3\t53\t30\t50\t15\t\t\tP\r\n"
      "W4\t-0\t30\t-0\t30\t\t\tP\r\n"
      "W5\t10\t75\t10\t0\t\t\tP\r\n"
      "W6\t54\t0\t179\t59.9999999\t\t\tP\r\n"
      "T1\t$35\t0\t$B3\t59\r\n"
      "T2\t54\t30\t50\t0\r\n"
      "T3\t54\t15\t-0\t15\r\n";
  EXPECT_EQ(Run(table, "a.gpx", "a.gpx"), Shown{kReady});
  EXPECT_NE(Read("a.gpx").find(GpxMetadata("minlat=\"-0.500000\" minlon=\"-0.500000\" "
                                           "maxlat=\"54.500000\" maxlon=\"179.999999\"")),
            std::string::npos)
      << Read("a.gpx");
  EXPECT_EQ(last.summary.skippedLines, 1);  // W5's minutes
  EXPECT_EQ(Run(table, "b.gpx", "b.plt"), Shown{kReady});
  EXPECT_NE(Read("b.gpx").find(GpxMetadata("minlat=\"-0.500000\" minlon=\"-0.500000\" "
                                           "maxlat=\"54.000000\" maxlon=\"179.999999\"")),
            std::string::npos)
      << Read("b.gpx");
  EXPECT_EQ(Run(table, "c.wpt", "c.gpx"), Shown{kReady});
  EXPECT_NE(Read("c.gpx").find(GpxMetadata("minlat=\"53.000000\" minlon=\"-0.250000\" "
                                           "maxlat=\"54.500000\" maxlon=\"179.983333\"")),
            std::string::npos)
      << Read("c.gpx");
}

}  // namespace
}  // namespace tavrinok
