// Runs the built tavrinok-convert as a user or a script would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// status is the exit code, or -1 when the child did not exit normally. RunOnTerminal puts
// everything shown on the terminal into out and leaves err empty.
struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// A missing file gives an empty string, which the expectations then compare against.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class ConverterTest : public testing::Test {
 protected:
  ConverterTest() {
    // mkdtemp fills in the pattern in place; each test gets its own folder, removed with all
    // outputs by the destructor.
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrinok-cli-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
  }
  ~ConverterTest() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // converter reads it.
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }

  // Standard input from `input`, output streams captured; `locale` sets LC_ALL.
  Result Run(const std::vector<std::string>& arguments, const char* locale = "C",
             const std::string& input = "/dev/null") const {
    // stdout and stderr are overwritten by each Run, so each Result holds only its own run's
    // output.
    const std::string out = Path("stdout"), err = Path("stderr");
    const pid_t pid = fork();
    if (pid == 0) {
      // The default input /dev/null is not a terminal, so the converter has nobody to ask and
      // keeps existing files unless --yes is given.
      dup2(open(input.c_str(), O_RDONLY), 0);
      dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
      dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
      Exec(arguments, locale);
    }
    Result result;
    waitpid(pid, &result.status, 0);
    // A run killed by a signal gives -1, which matches none of the codes tested: 0 done, 1 no
    // points, 2 a file kept, 3 a file error, 64 wrong usage.
    result.status = WIFEXITED(result.status) ? WEXITSTATUS(result.status) : -1;
    result.out = Slurp(out);
    result.err = Slurp(err);
    return result;
  }

  // Runs with a terminal as standard input and types `reply` at the question.
  Result RunOnTerminal(const std::vector<std::string>& arguments, const std::string& reply) const {
    int terminal;
    // forkpty gives the child a pseudo-terminal for all three standard streams, so the converter
    // sees a terminal and asks its question. The UTF-8 locale lets a reply typed in UTF-8 be read.
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) Exec(arguments, "C.UTF-8");
    Result result;
    std::string seen;
    char buffer[256];
    bool replied = false;
    // Reads until read stops returning bytes, which happens once the child has exited and the
    // terminal's other side is closed.
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) {
      seen.append(buffer, static_cast<std::size_t>(n));
      // The question may arrive split across reads, so all text seen so far is searched, and the
      // reply is sent only once.
      if (!replied && seen.find("[y/N]") != std::string::npos) {
        replied = write(terminal, reply.data(), reply.size()) == static_cast<ssize_t>(reply.size());
      }
    }
    close(terminal);
    waitpid(pid, &result.status, 0);
    result.status = WIFEXITED(result.status) ? WEXITSTATUS(result.status) : -1;
    result.out = seen;
    return result;
  }

  // Runs only in the forked child; _exit(127) keeps a failed execv from returning into the test's
  // copy, and status 127 then fails the expectations.
  [[noreturn]] static void Exec(const std::vector<std::string>& arguments, const char* locale) {
    setenv("LC_ALL", locale, 1);
    // TAVRINOK_CONVERTER may name another build of it, such as the Windows
    // one run under Wine.
    const char* other = std::getenv("TAVRINOK_CONVERTER");
    // An empty TAVRINOK_CONVERTER counts as unset; otherwise the build's CONVERTER_PATH is used.
    const char* converter = other != nullptr && *other != '\0' ? other : CONVERTER_PATH;
    // argv[0] is the converter's path, then the arguments, then the null that ends the list for
    // execv.
    std::vector<char*> argv{const_cast<char*>(converter)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(converter, argv.data());
    _exit(127);
  }

  std::filesystem::path dir_;
};

const std::string kReady = "Данные для загрузки в OziExplorer готовы!\n";
// Worked numbers: 53 + 12.123/60 = 53.202050 and 50 + 25.123/60 = 50.418717. 100 m / 0.3048 is
// about 328 ft. The comma in the description is written as 0xD1, and type PT gives both a waypoint
// and a track point.
const std::string kWorkedExample = "WPT1\t53\t12.123\t50\t25.123\t100\tLake,north\tPT\r\n";

TEST_F(ConverterTest, ReproducesTheWorkedExample) {
  const std::string source = Write("in.txt", kWorkedExample);
  const Result r = Run({source, Path("out.wpt"), Path("out.plt")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kReady);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Slurp(Path("out.wpt")),
            "OziExplorer Waypoint File Version 1.1\r\nWGS 84\r\nReserved 2\r\nmagellan\r\n"
            "1,WPT1, 53.202050,50.418717,0,0,0,3,0,65535,Lake\xD1north, "
            "0,0,0,328,6,0,17,0,10.0,2,,,\r\n");
  EXPECT_EQ(Slurp(Path("out.plt")),
            "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\n"
            "Reserved 3\r\n0,2,255,ACTIVE LOG,0,0,2,8421376\r\n1\r\n"
            "53.202050,50.418717,0,328,,,\r\n");
}

TEST_F(ConverterTest, SaysWhichFileItDidNotWrite) {
  // This row has no type cell, so it makes only a track point: the waypoint file is not created,
  // stderr says why, and the status is still 0.
  const std::string source = Write("in.txt", "W\t53\t1\t50\t2\t100\tLake\r\n");
  const Result r = Run({source, Path("out.wpt"), Path("out.plt")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kReady);
  EXPECT_EQ(r.err, "Файл путевых точек не создан: ни одна строка не помечена P.\n");
  EXPECT_FALSE(std::filesystem::exists(Path("out.wpt")));
}

// Each locale has its sample, and either sample converts in either locale,
// to the same points: minutes typed with a point or a comma both read.
TEST_F(ConverterTest, ConvertsTheSampleOfEachLocaleInEither) {
  std::vector<std::string> written;
  // All four runs are compared with the first, so both samples give the same waypoints in both
  // locales.
  for (const char* sample : {"points.txt", "points-comma.txt"}) {
    for (const char* locale : {"C", "ru_RU.UTF-8"}) {
      SCOPED_TRACE(std::string(sample) + " in " + locale);
      const std::string source = std::string(EXAMPLES_DIR "/") + sample;
      const std::string wpt = Path(sample + std::string("-") + locale + ".wpt");
      const Result r = Run({"--yes", source, wpt, Path("p.plt")}, locale);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err, "");
      written.push_back(Slurp(wpt));
      EXPECT_NE(written.back().find("1,BASE, 53.202050,50.418717,"), std::string::npos);
      EXPECT_EQ(written.back(), written.front());
    }
  }
}

// A CSV, as either Excel saves it, converts to the files of the same table
// saved with TABs (here in Windows-1251), in either locale; the rows it
// skips are named alike.
TEST_F(ConverterTest, ConvertsACsvAsTheSameTableWithTabs) {
  // The same table three ways: TABs in Windows-1251 with comma decimals, a ';' CSV with CRLF, and
  // a ',' CSV in UTF-8 with LF. All of them have doubled quotes, a line break inside a quoted cell
  // in the CSVs, and minutes "1,2,3" that make row BAD skipped.
  const std::string tabs = Write(
      "tabs.txt",
      "\xC8\xEC\xFF\tLat\tMin\tLon\tMin\tAlt\tText\tType\r\n"
      "WPT1\t53\t12,123\t50\t25,123\t100\t\"\xCE\xE7\xE5\xF0\xEE \"\"Big\"\", north; old\"\tP\r\n"
      "\"Q\"\"1\"\t53\t12,5\t50\t1\t\ttwo lines\tPT\r\n"
      "BAD\t53\t1,2,3\t50\t1\t\t\tT\r\n");
  const std::string russian =
      Write("russian.csv",
            "\xC8\xEC\xFF;Lat;Min;Lon;Min;Alt;Text;Type\r\n"
            "WPT1;53;12,123;50;25,123;100;\"\xCE\xE7\xE5\xF0\xEE \"\"Big\"\", north; old\";P\r\n"
            "\"Q\"\"1\";53;12,5;50;1;;\"two\r\nlines\";PT\r\n"
            "BAD;53;1,2,3;50;1;;;T\r\n");
  const std::string english = Write(
      "english.csv",
      "\xD0\x98\xD0\xBC\xD1\x8F,Lat,Min,Lon,Min,Alt,Text,Type\n"
      "WPT1,53,12.123,50,25.123,100,\"\xD0\x9E\xD0\xB7\xD0\xB5\xD1\x80\xD0\xBE \"\"Big\"\", north; "
      "old\",P\n"
      "\"Q\"\"1\",53,12.5,50,1,,\"two\nlines\",PT\n"
      "BAD,53,\"1,2,3\",50,1,,,T\n");
  for (const char* locale : {"C", "ru_RU.UTF-8"}) {
    const Result expected = Run({"--yes", tabs, Path("t.wpt"), Path("t.plt")}, locale);
    ASSERT_EQ(expected.status, 0) << expected.err;
    for (const std::string& csv : {russian, english}) {
      SCOPED_TRACE(csv + " in " + locale);
      const Result r = Run({"--yes", csv, Path("c.wpt"), Path("c.plt")}, locale);
      EXPECT_EQ(r.status, 0);
      // The summary names the encoding when it is not Windows-1251.
      const std::string read = csv == english ? "; таблица прочитана в кодировке UTF-8" : "";
      // The expected stderr without its final newline, plus the encoding note for the UTF-8 CSV
      // only, plus the newline.
      EXPECT_EQ(r.err, expected.err.substr(0, expected.err.size() - 1) + read + "\n");
      EXPECT_EQ(Slurp(Path("c.wpt")), Slurp(Path("t.wpt")));
      EXPECT_EQ(Slurp(Path("c.plt")), Slurp(Path("t.plt")));
    }
  }
  // The cell "Q""1" is read as Q"1 and written quoted with the quote doubled again; 53 + 12.5/60 =
  // 53.208333.
  EXPECT_NE(Slurp(Path("t.wpt")).find("3,\"Q\"\"1\", 53.208333"), std::string::npos);
}

// Text whose lines nothing cuts into cells says so after the warning.
TEST_F(ConverterTest, SaysWhenNothingCutsTheLines) {
  const std::string source =
      Write("spaces.txt", "WPT1 53 12.123 50 25.123\r\nWPT2 53 12 50 25\r\n");
  // Space-separated lines give no cells, so the run ends with status 1, and the hint follows the
  // warning line.
  const Result r = Run({"--yes", source, Path("s.wpt"), Path("s.plt")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "В файле " + source +
                       " не найдено ни одной точки!\nВ строках нет ни табуляций, ни «;» или «,» "
                       "между ячейками: сохраните таблицу как текст с разделителями-табуляциями "
                       "или как CSV.\n");
}

TEST_F(ConverterTest, ExitStatusTellsHowTheRunEnded) {
  const std::string source = Write("in.txt", kWorkedExample);
  const std::string kept = Write("kept.wpt", "keep me");

  Result r = Run({Path("missing.txt"), Path("a.wpt"), Path("a.plt")});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "Файл " + Path("missing.txt") + " открыть не удалось! (файл не найден)\n");

  const std::string keptToo = Write("kept.plt", "keep me too");
  r = Run({"--no", source, kept, keptToo});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "Файл " + kept + " оставлен как был.\nФайл " + keptToo + " оставлен как был.\n");
  EXPECT_EQ(Slurp(kept), "keep me");
  EXPECT_EQ(Slurp(keptToo), "keep me too");

  // Without a terminal to ask, an existing file is never replaced.
  r = Run({source, kept, Path("a.plt")});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "Файл " + kept + " уже существует! Продолжить?\nФайл " + kept + " оставлен как был.\n");
  EXPECT_EQ(Slurp(kept), "keep me");

  // Opening /dev/full succeeds, but every write to it fails for lack of space, so the run ends
  // with status 3.
  r = Run({"--yes", source, Path("a.wpt"), "/dev/full"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "/dev/full: I/O error 112 (нет места на устройстве)\n");

  r = Run({"--yes", source, kept, Path("a.plt")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kReady);
  EXPECT_NE(Slurp(kept), "keep me");

  r = Run({Write("empty.txt", ""), Path("a.wpt"), Path("a.plt")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "В файле " + Path("empty.txt") + " не найдено ни одной точки!\n");
}

TEST_F(ConverterTest, ReportsSkippedLinesOnStandardError) {
  std::string table =
      "Name\tLat\tMin\tLon\tMin\r\nA\t53\t61.5\t50\t1\r\nB\t5\x01"
      "6\t1\t50\t1\r\n";
  for (int i = 0; i < 21; ++i) table += "C\t53\t\xCF\xF3\xF2\xFC\t50\t1\tPT\r\n";
  table += kWorkedExample;
  const Result r = Run({"--yes", Write("in.txt", table), Path("a.wpt"), Path("a.plt")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kReady);
  std::string expected =
      "строка 2: минуты широты \"61.5\" — вне [0, 60)\n"
      "строка 3: градусы широты \"5\\x016\" — не число\n";
  for (int line = 4; line <= 21; ++line)
    expected += "строка " + std::to_string(line) + ": минуты широты \"Путь\" — не число\n";
  expected +=
      "и ещё пропущено строк: 3\n"
      "записано путевых точек: 1, точек трека: 1; пропущено строк: 23\n";
  EXPECT_EQ(r.err, expected);
}

// A grid table's refusals name X, Y or the zone and say why; the summary
// names the grid and zones read.
TEST_F(ConverterTest, ReportsGridRowsThatGiveNoPoint) {
  // Row A is whole. B gives kilometres, C's zone 8 disagrees with the 7 in Y's millions, and D has
  // X and Y swapped; each refusal names its reason.
  const std::string table =
      "Name\tX\tY\tZone\r\nA\t6181000\t7413000\r\nB\t6181\t7413\r\n"
      "C\t6181000\t7413000\t8\r\nD\t7413000\t6181000\r\n";
  const Result r = Run({"--yes", Write("in.txt", table), Path("a.wpt"), Path("a.plt")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "строка 3: X \"6181\" — нужна полная координата в метрах (Y с номером зоны в "
            "миллионах или столбец зоны), а не подпись сетки или километры\n"
            "строка 4: зона \"8\" — не совпадает с номером зоны в миллионах Y\n"
            "строка 5: Y \"6181000\" — точка дальше 5° от осевого меридиана зоны; не перепутаны "
            "ли X и Y?\n"
            "записано путевых точек: 1, точек трека: 0; пропущено строк: 3\n"
            "Столбцы по заголовку: Название, X, Y, Зона\n"
            "Координаты пересчитаны из СК-42, проекция Гаусса–Крюгера, зона 7, в WGS 84.\n"
            "Файл трека не создан: нет строк с меткой T или без метки.\n");
  // 69 bytes are the four header lines: 39 + 8 + 12 + 10.
  EXPECT_EQ(Slurp(Path("a.wpt")).substr(69),
            "1,A, 55.743704,37.612862,0,0,0,3,0,65535,, 0,0,0,-777,6,0,17,0,10.0,2,,,\r\n");
}

// Lines read otherwise than their bytes stand are named among the skipped
// ones, in the table's order, and the summary names the encoding read.
TEST_F(ConverterTest, ReportsRemarkedLinesWithTheEncoding) {
  const std::string lake = "W\t53\t1\t50\t2\t\tОзеро\tP\r\n";
  const std::string table = lake + "W\t53\t1\t50\t2\t\t\xCE\xE7\xE5\xF0\xEE\tP\r\n" + lake +
                            "X\t53\t61\t50\t2\r\n" + lake +
                            std::string(
                                "Z\t5\0"
                                "3\t1\t50\t2\r\n",
                                14) +
                            lake;
  const Result r = Run({"--yes", Write("in.txt", table), Path("a.wpt"), Path("a.plt")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kReady);
  EXPECT_EQ(r.err,
            "строка 2: байты не в UTF-8 заменены на ?\n"
            "строка 4: минуты широты \"61\" — вне [0, 60)\n"
            "строка 6: градусы широты \"5\\x003\" — число прочитано до нулевого байта в нём\n"
            "записано путевых точек: 5, точек трека: 1; пропущено строк: 1; отмечено строк: 2; "
            "таблица прочитана в кодировке UTF-8\n");
}

// A table from standard input has no file name to give its track.
TEST_F(ConverterTest, NamesATrackReadFromStandardInput) {
  const std::string table = Write("in.txt", "T1\t53\t0\t50\t0\r\nT2\t53\t1\t50\t0\r\n");
  // The formats come from the extensions. From "-", the track gets a generic name; from a file it
  // is named after the file, "in".
  EXPECT_EQ(Run({"-", Path("a.gpx"), Path("a.kml")}, "C", table).status, 0);
  EXPECT_NE(Slurp(Path("a.kml")).find("<Placemark><name>Трек</name>"), std::string::npos);
  EXPECT_EQ(Run({table, Path("b.gpx"), Path("b.gpx")}).status, 0);
  EXPECT_NE(Slurp(Path("b.gpx")).find("<trk>\n    <name>in</name>"), std::string::npos);
}

TEST_F(ConverterTest, NamesTheRowsWhoseAltitudeTheOziFilesCannotHold) {
  // 1234,5 and 0.5 are not whole metres, so the .wpt and .plt get -777 and a remark. 12 is whole.
  // GPX holds the full value, so the GPX run prints nothing.
  const std::string table = Write("in.txt",
                                  "W1\t53\t0\t50\t0\t1234,5\t\tP\r\n"
                                  "T1\t53\t0\t50\t0\t12\r\nT2\t53\t1\t50\t0\t0.5\r\n");
  const Result r = Run({table, Path("a.wpt"), Path("a.plt")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "строка 1: \"1234,5\" — высота не в целых метрах, в .wpt/.plt записано -777 (в GPX "
            "и KML она полная)\n"
            "строка 3: \"0.5\" — высота не в целых метрах, в .wpt/.plt записано -777 (в GPX и "
            "KML она полная)\n"
            "записано путевых точек: 1, точек трека: 2; пропущено строк: 0; отмечено строк: 2\n");
  EXPECT_EQ(Run({table, Path("a.gpx"), Path("a.gpx")}).err, "");
}

// The error stays on the screen: one line of it and one line of hint.
TEST_F(ConverterTest, WrongUsageGivesTheErrorAndAHint) {
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {}, {"--yes", "--no", "a", "b", "c"}, {"--bogus", "a", "b", "c"}}) {
    const Result r = Run(arguments);
    EXPECT_EQ(r.status, 64);
    EXPECT_TRUE(r.err.starts_with("tavrinok-convert: ")) << r.err;
    EXPECT_TRUE(r.err.ends_with("\nПодробнее: tavrinok-convert --help\n")) << r.err;
    // Exactly two lines: the error and the hint.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
  }
  const Result help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Использование: tavrinok-convert"));
  // Each line fits a console 80 columns wide: letters, not bytes.
  std::istringstream lines(help.out);
  // Counts the bytes that do not match 10xxxxxx, that is, characters of UTF-8 text and not its
  // continuation bytes.
  for (std::string line; std::getline(lines, line);)
    EXPECT_LT(
        std::count_if(line.begin(), line.end(),
                      [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }),
        80)
        << line;
  EXPECT_EQ(Run({"--version"}).out, "tavrinok-convert 1.1\n");
}

// A point or a comma reads in every locale; another separator only as given.
TEST_F(ConverterTest, MinutesReadWithEitherSeparatorAndTheOneGiven) {
  // B: 30.5/60 gives 53.508333. C's "0;5" reads only with ';' as the separator, and 0.5/60 gives
  // 1.008333; without it, line C is skipped.
  const std::string source =
      Write("in.txt", "A\t53\t12,123\t50\t25,123\r\nB\t53\t30.5\t50\t0\r\nC\t1\t0;5\t2\t0\r\n");
  const auto trackLines = [&] {
    const std::string plt = Slurp(Path("a.plt"));
    // Takes the text after the track header's last line, whose "8421376\r\n" is 9 bytes.
    return plt.substr(plt.find("8421376\r\n") + 9);
  };
  const std::string both =
      "3\r\n53.202050,50.418717,0,-777,,,\r\n53.508333,50.000000,0,-777,,,\r\n";
  for (const char* locale : {"ru_RU.UTF-8", "C"}) {
    ASSERT_EQ(Run({"--yes", source, Path("a.wpt"), Path("a.plt")}, locale).status, 0);
    EXPECT_EQ(trackLines(), both) << locale;
  }
  ASSERT_EQ(Run({"--yes", "--decimal-separator", ";", source, Path("a.wpt"), Path("a.plt")}).status,
            0);
  EXPECT_EQ(trackLines(), both + "1.008333,2.000000,0,-777,,,\r\n");
}

// A spreadsheet's numbers are numbers: the same files under every locale.
TEST_F(ConverterTest, ReadsASpreadsheetAlikeUnderEveryLocaleAndRefusesABrokenOne) {
  const std::string sheet = SHEETS_DIR "/points.ods";
  ASSERT_EQ(Run({"--yes", sheet, Path("c.wpt"), Path("c.plt")}, "ru_RU.UTF-8").status, 0);
  const Result r = Run({"--yes", sheet, Path("p.wpt"), Path("p.plt")}, "C");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kReady);
  EXPECT_EQ(Slurp(Path("c.wpt")), Slurp(Path("p.wpt")));
  EXPECT_EQ(Slurp(Path("c.plt")), Slurp(Path("p.plt")));

  // The workbook is cut to 3000 bytes. The refusal must leave the existing kept.wpt unchanged and
  // must not create b.plt.
  const std::string broken = Write("broken.xlsx", Slurp(SHEETS_DIR "/points.xlsx").substr(0, 3000));
  const std::string kept = Write("kept.wpt", "keep me");
  const Result refused = Run({"--yes", broken, kept, Path("b.plt")});
  EXPECT_EQ(refused.status, 3);
  EXPECT_EQ(refused.err, "Файл " + broken + " не читается: файл таблицы повреждён или обрезан.\n");
  EXPECT_EQ(Slurp(kept), "keep me");
  EXPECT_FALSE(std::filesystem::exists(Path("b.plt")));
}

TEST_F(ConverterTest, ReadsTheTableInTheEncodingFoundOrGiven) {
  // The waypoint's description field: from after "65535," up to the next comma.
  const auto description = [&] {
    const std::string wpt = Slurp(Path("a.wpt"));
    const std::size_t start = wpt.find("65535,") + 6;
    return wpt.substr(start, wpt.find(',', start) - start);
  };
  const std::string line = "W\t53\t1\t50\t2\t\tЁж, №1\tP\r\n";
  const std::string utf8 = Write("utf8.txt", line);
  // The UTF-8 is found without --encoding, and the description is written in Windows-1251.
  ASSERT_EQ(Run({"--yes", utf8, Path("a.wpt"), Path("a.plt")}).status, 0);
  EXPECT_EQ(description(),
            "\xA8\xE6\xD1 \xB9"
            "1");
  // Taken as Windows-1251, the UTF-8 bytes pass through as they are.
  ASSERT_EQ(Run({"--yes", "--encoding", "windows-1251", utf8, Path("a.wpt"), Path("a.plt")}).status,
            0);
  EXPECT_EQ(description(),
            "\xD0\x81\xD0\xB6\xD1 \xE2\x84\x96"
            "1");

  std::string utf16;
  // Builds UTF-16BE without a mark by putting a zero byte before each ASCII byte, so the encoding
  // must be given; "utf-16" is not one of the names and gives 64.
  for (const char c : std::string("W\t53\t1\t50\t2\t\tx\tP\r\n")) utf16 += {'\0', c};
  const std::string utf16be = Write("utf16.txt", utf16);
  ASSERT_EQ(Run({"--yes", "--encoding", "utf-16be", utf16be, Path("a.wpt"), Path("a.plt")}).status,
            0);
  EXPECT_EQ(description(), "x");
  const Result r = Run({"--yes", "--encoding", "utf-16", utf16be, Path("a.wpt"), Path("a.plt")});
  EXPECT_EQ(r.status, 64);
  EXPECT_NE(r.err.find("--encoding — одно из auto"), std::string::npos);
}

TEST_F(ConverterTest, AsksOnATerminal) {
  const std::string source = Write("in.txt", kWorkedExample);
  Write("a.plt", "old");
  // "нет" keeps a.plt and gives 2; "да" replaces it and gives 0.
  Result r = RunOnTerminal({source, Path("a.wpt"), Path("a.plt")}, "нет\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(Slurp(Path("a.plt")), "old");
  r = RunOnTerminal({source, Path("a.wpt"), Path("a.plt")}, "да\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("готовы!"), std::string::npos);
  EXPECT_NE(Slurp(Path("a.plt")), "old");
}

}  // namespace
