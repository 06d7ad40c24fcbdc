// Inputs and outputs a script or a careless user may hand the converter:
// pipes, FIFOs, devices, dangling links, a table that converts to nothing,
// tables without line ends or with a quote that never closes. None may hang
// it, abort it or cost an older output its content.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "fault_support.h"

namespace tavrinok::faults {
namespace {

const std::string kTable = "A\t1\t30\t2\t0\t\t\tPT\r\n";

class HostileInputTest : public testing::Test {
 protected:
  // Runs `script` under sh with $C the converter (decimal point fixed; the
  // build path holds no blanks) and
  // the folder as working folder; a hang ends after 20 s with status 124.
  ConverterResult Shell(const std::string& script) const {
    std::string converter;
    for (const std::string& part : ConverterCommand({})) converter += part + " ";
    return Child({"timeout", "20", "sh", "-c", "cd \"$1\" && C=\"$2\" && " + script, "sh",
                  folder.path(), converter})
        .Wait();
  }

  SharedFolder folder;
  const std::string source = folder.Write("p.txt", kTable);
  const std::string olderWaypoints = folder.Write("a.wpt", "older waypoints\r\n");
  const std::string olderTracks = folder.Write("a.plt", "older tracks\r\n");
};

TEST_F(HostileInputTest, ADanglingLinkAsOutputIsWarnedAbout) {
  symlink("nowhere/t.wpt", folder.Path("d.wpt").c_str());
  const auto before = Snapshot(folder.path());
  const ConverterResult run = Shell("$C p.txt d.wpt x.plt");
  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_EQ(run.err, CannotOpen("d.wpt", "неверное имя или нет такой папки"));
  EXPECT_EQ(Snapshot(folder.path()), before);
}

TEST_F(HostileInputTest, StandardInputIsReadOnceAsATable) {
  const ConverterResult run = Shell("cat p.txt | $C --yes - a.wpt a.plt");
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, kReady);
  EXPECT_NE(ReadFile(olderWaypoints).find("1,A, 1.500000,2.000000,"), std::string::npos);
  EXPECT_NE(ReadFile(olderTracks).find("1.500000,2.000000,0,-777,,,"), std::string::npos);
}

// The table on standard input is the source as much as a named one: an output
// naming the file it comes from would replace the table, and one naming its
// pipe would fill a pipe nobody else reads and wait for ever.
TEST_F(HostileInputTest, AnOutputNamingStandardInputIsRefused) {
  std::string big;
  while (big.size() < 256 * 1024) big += kTable;
  folder.Write("big.txt", big);
  const auto before = Snapshot(folder.path());
  const struct {
    std::string script, output;
  } cases[] = {
      {"$C --yes - a.wpt p.txt < p.txt", "p.txt"},
      {"$C --yes - /dev/stdin a.plt < p.txt", "/dev/stdin"},
      {"$C --yes - p.gpx /dev/stdin < big.txt", "/dev/stdin"},
      {"cat big.txt | $C --yes - a.wpt /dev/stdin", "/dev/stdin"},
  };
  for (const auto& [script, output] : cases) {
    const ConverterResult run = Shell(script);
    EXPECT_EQ(run.exitStatus, 3) << script;
    EXPECT_EQ(run.err, CannotOpen(output, "это исходный файл или другой файл результата"))
        << script;
    EXPECT_EQ(Snapshot(folder.path()), before) << script;
  }
}

// Pipes and FIFOs named as the source cannot be read twice; they are
// refused before anything is asked or touched, and without waiting.
TEST_F(HostileInputTest, SourcesThatAreNotFilesAreRefused) {
  mkfifo(folder.Path("fifo").c_str(), 0644);
  const auto before = Snapshot(folder.path());
  for (const std::string script :
       {"cat p.txt 2>/dev/null | $C --yes /dev/stdin a.wpt a.plt", "$C --yes fifo a.wpt a.plt",
        "$C --yes /dev/zero a.wpt a.plt", "$C --yes . a.wpt a.plt"}) {
    const ConverterResult run = Shell(script);
    EXPECT_EQ(run.exitStatus, 3) << script;
    EXPECT_TRUE(run.err.starts_with("Файл ") &&
                run.err.ends_with(" открыть не удалось! (это не обычный файл)\n"))
        << script << ": " << run.err;
    EXPECT_EQ(Snapshot(folder.path()), before) << script;
  }
}

TEST_F(HostileInputTest, ATableThatConvertsToNothingTouchesNothing) {
  // Minutes of 60 and more, under a comma locale.
  folder.Write("p.txt", "A\t1\t60.5\t2\t70,5\t\t\tPT\r\n");
  const auto before = Snapshot(folder.path());
  const ConverterResult run = Child({"env", "LC_ALL=ru_RU.UTF-8", CONVERTER_PATH, "--yes", source,
                                     olderWaypoints, olderTracks})
                                  .Wait();
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_TRUE(run.err.ends_with("В файле " + source + " не найдено ни одной точки!\n")) << run.err;
  EXPECT_EQ(Snapshot(folder.path()), before);
}

TEST_F(HostileInputTest, OutputsThatAreNotFiles) {
  mkfifo(folder.Path("fifo.plt").c_str(), 0644);
  // A FIFO nobody reads is refused instead of blocking.
  ConverterResult run = Shell("$C --yes p.txt /dev/null fifo.plt");
  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_EQ(run.err, CannotOpen("fifo.plt", "этот канал никто не читает"));
  // A pipe with a reader is written as it comes.
  run = Shell("$C --yes p.txt /dev/stdout /dev/null | cat > piped.wpt");
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(ReadFile(folder.Path("piped.wpt")).find("1,A, 1.500000"), std::string::npos);
}

TEST_F(HostileInputTest, StandardOutputAsAnOutputGetsOnlyTheData) {
  const ConverterResult run = Shell("$C --yes p.txt /dev/stdout o.plt > o.wpt");
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, kReady);
  const std::string wpt = ReadFile(folder.Path("o.wpt"));
  EXPECT_TRUE(wpt.starts_with("OziExplorer Waypoint File Version 1.1\r\n")) << wpt;
  EXPECT_NE(wpt.find("1,A, 1.500000"), std::string::npos);
}

TEST_F(HostileInputTest, AFailedWriteToStandardOutputIsAnError) {
  const ConverterResult run = Shell("$C --yes p.txt n.wpt n.plt > /dev/full");
  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_NE(run.err.find("I/O error 112"), std::string::npos) << run.err;
}

TEST_F(HostileInputTest, RunningOutOfMemoryIsAnErrorThatKeepsTheOutputs) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
  // A table without a single line end, and a CSV whose quote never closes,
  // larger than the memory allowed.
  for (const auto& [name, start] : {std::pair{"huge.txt", ""}, {"huge.csv", "A;1\r\nB;\""}}) {
    const std::string path = folder.Write(name, start);
    std::filesystem::resize_file(path, 200u << 20);
    const ConverterResult run =
        Shell(std::string("ulimit -v 150000 && $C --yes ") + name + " a.wpt a.plt");
    EXPECT_EQ(run.exitStatus, 3) << name;
    EXPECT_EQ(run.err, name + std::string(": Out of memory (не хватает памяти)\n"));
    EXPECT_EQ(ReadFile(olderWaypoints), "older waypoints\r\n");
    EXPECT_EQ(ReadFile(olderTracks), "older tracks\r\n");
    std::filesystem::remove(path);
  }
}

}  // namespace
}  // namespace tavrinok::faults
