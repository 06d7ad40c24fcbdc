// tavrinok_bench: speed and peak memory of tavrinok-convert on generated
// tables, in Windows-1251 and in UTF-8 and with a heading that makes them
// SK-42, next to gpsbabel on the same points, to the I/O floor (the table
// read twice, the outputs' bytes written into temporary files and renamed)
// and, for the Windows-1251 tables, to the same points written as GPX and as
// KML; the same points as spreadsheets next to inflating them twice, and two
// hostile spreadsheets. Prints Markdown tables and whether each target is met.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "bench/child_process.h"
#include "bench/sheet_generator.h"
#include "bench/table_generator.h"

namespace tavrinok::bench {
namespace {

constexpr int kRuns = 5;  // best of five against a machine shared with others
constexpr std::uint64_t kFewLines = 100'000;
constexpr std::uint64_t kWaypointHeaderLines = 4;
constexpr std::uint64_t kHugeBytes = std::uint64_t{2} << 30;

constexpr double kMinMegabytesPerSecond = 100;
constexpr double kMaxPeakMiB = 16;
constexpr double kMinTimesFasterThanGpsbabel = 100;
constexpr double kMaxTimesTheFloor = 1.3;
constexpr double kMaxTimesTheOziFiles = 1.5;
// Below this, the start of a process dominates every time measured.
constexpr std::uint64_t kManyLines = 1'000'000;
constexpr double kMaxTimesWgs84ForSk42 = 1.5;
constexpr double kMaxTimesFixedForNamed = 1.5;
constexpr double kMaxTimesMinutesForGrid = 2;
constexpr std::uint64_t kSheetRows = 100'000;
constexpr double kMaxSheetSeconds = 1;
// Reading a sheet costs at least inflating it twice (the run reads it twice).
constexpr double kMaxTimesInflatingTwice = 2;
constexpr double kMaxHostileSeconds = 1;
constexpr double kMaxHostilePeakMiB = 64;

class TempFolder {
 public:
  TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tavrinok-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The fastest of `runs` runs and the largest peak seen.
ChildRun Best(const std::vector<std::string>& command, int runs) {
  ChildRun best;
  for (int i = 0; i < runs; ++i) {
    const ChildRun run = RunChild(command);
    if (run.exitStatus != 0)
      throw std::runtime_error(command[0] + " failed with status " +
                               std::to_string(run.exitStatus));
    best.seconds = i == 0 ? run.seconds : std::min(best.seconds, run.seconds);
    best.peakKiB = std::max(best.peakKiB, run.peakKiB);
    best.exitStatus = 0;
  }
  return best;
}

std::uint64_t LineCount(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return static_cast<std::uint64_t>(
      std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

// FNV-1a of a file's bytes, to tell the outputs of two tables apart.
std::uint64_t FileHash(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::uint64_t hash = 0xCBF29CE484222325u;
  for (std::istreambuf_iterator<char> c(in), end; c != end; ++c)
    hash = (hash ^ static_cast<unsigned char>(*c)) * 0x100000001B3u;
  return hash;
}

bool GpsbabelAvailable() {
  return RunChild({"gpsbabel", "-V"}).exitStatus == 0;
}

struct Result {
  TableText text = TableText::kWindows1251;
  TableDatum datum = TableDatum::kWgs84;
  TableLayout layout = TableLayout::kFixed;
  TableSize table;
  ChildRun convert;
  ChildRun unsynced;             // the same with fsync a no-op: the rest is the sync's cost
  std::uint64_t outputHash = 0;  // of the waypoint and the track file
  ChildRun floor;
  std::optional<ChildRun> gpsbabel;
  std::optional<ChildRun> gpx;
  std::optional<ChildRun> kml;

  double MegabytesPerSecond() const { return table.bytes / 1e6 / convert.seconds; }
  double PeakMiB() const { return convert.peakKiB / 1024.0; }
  // The conversion itself, without the syncs that neither the floor nor
  // gpsbabel does; their cost is the difference of the two time columns.
  double TimesTheFloor() const { return unsynced.seconds / floor.seconds; }
  double TimesFaster() const { return gpsbabel->seconds / unsynced.seconds; }
  double GpxTimes() const { return gpx->seconds / convert.seconds; }
  double KmlTimes() const { return kml->seconds / convert.seconds; }
  double TimesLessMemory() const {
    return static_cast<double>(gpsbabel->peakKiB) / convert.peakKiB;
  }
};

ChildRun Convert(const TempFolder& folder, int runs, const std::string& waypoints = "points.wpt",
                 const std::string& tracks = "points.plt", bool synced = true) {
  std::vector<std::string> command = {
      TAVRINOK_CONVERT,   "--yes",        "--decimal-separator", ".", folder / "table.txt",
      folder / waypoints, folder / tracks};
  if (!synced) command.insert(command.begin(), "LD_PRELOAD=" TAVRINOK_NO_SYNC);
  return Best(command, runs);
}

ChildRun Floor(const TempFolder& folder, int runs) {
  return Best(
      {TAVRINOK_READ_FLOOR, folder / "table.txt", folder / "points.wpt", folder / "points.plt"},
      runs);
}

Result Measure(std::uint64_t lines, TableText text, bool withGpsbabel,
               TableDatum datum = TableDatum::kWgs84, TableLayout layout = TableLayout::kFixed) {
  const TempFolder folder;
  Result result;
  result.text = text;
  result.datum = datum;
  result.layout = layout;
  result.table = WriteSourceTable(folder / "table.txt", lines, 0, text, datum, layout);
  // A first run brings the table into the page cache and gives the floor
  // the outputs' sizes.
  Convert(folder, 1);
  result.floor = Floor(folder, kRuns);
  result.convert = Convert(folder, kRuns);
  result.unsynced = Convert(folder, kRuns, "points.wpt", "points.plt", false);
  if (text == TableText::kWindows1251 && datum == TableDatum::kWgs84 &&
      layout == TableLayout::kFixed) {
    // Two files each, as the .wpt and .plt: one file for both takes a
    // third pass over the table.
    result.gpx = Convert(folder, kRuns, "points.gpx", "track.gpx");
    result.kml = Convert(folder, kRuns, "points.kml", "track.kml");
  }
  result.outputHash = FileHash(folder / "points.wpt") ^ FileHash(folder / "points.plt");
  if (withGpsbabel) {
    WriteUnicsvTable(folder / "table.tsv", lines);
    // At a million points one run takes half a minute, far above the noise.
    result.gpsbabel =
        Best({"gpsbabel", "-i", "unicsv,codec=windows-1251", "-f", folder / "table.tsv", "-o",
              "ozi,codec=windows-1251", "-F", folder / "gpsbabel.wpt"},
             lines > kFewLines ? 1 : kRuns);
    // A comparison only counts if gpsbabel really wrote every point.
    if (LineCount(folder / "gpsbabel.wpt") != lines + kWaypointHeaderLines)
      throw std::runtime_error("gpsbabel did not write every point");
  }
  return result;
}

Result MeasureHuge() {
  const TempFolder folder;
  Result result;
  result.table = WriteSourceTable(folder / "table.txt", 0, kHugeBytes);
  result.convert = Convert(folder, 1);
  result.unsynced = Convert(folder, 1, "points.wpt", "points.plt", false);
  result.floor = Floor(folder, 1);
  return result;
}

const char* TextName(const Result& r) {
  if (r.datum == TableDatum::kSk42) return "Windows-1251, SK-42";
  if (r.layout == TableLayout::kNamed) return "Windows-1251, by heading, decimal degrees";
  if (r.layout == TableLayout::kGrid) return "Windows-1251, by heading, Gauss–Krüger X/Y";
  return r.text == TableText::kUtf8 ? "UTF-8" : "Windows-1251";
}

void PrintTable(const std::vector<Result>& results) {
  std::printf(
      "| Table | Lines | Source MB | Time, s | Unsynced, s | Lines/s | MB/s | Peak memory, MiB | "
      "I/O floor, s | × floor | GPX, s | × | KML, s | × | gpsbabel, s | × faster | "
      "gpsbabel memory, MiB | × less memory |\n"
      "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
      "\n");
  for (const Result& r : results) {
    std::printf("| %s | %llu | %.1f | %.3f | %.3f | %.0f | %.0f | %.1f | %.3f | %.1f |",
                TextName(r), static_cast<unsigned long long>(r.table.lines), r.table.bytes / 1e6,
                r.convert.seconds, r.unsynced.seconds, r.table.lines / r.convert.seconds,
                r.MegabytesPerSecond(), r.PeakMiB(), r.floor.seconds, r.TimesTheFloor());
    if (r.gpx)
      std::printf(" %.3f | %.2f | %.3f | %.2f |", r.gpx->seconds, r.GpxTimes(), r.kml->seconds,
                  r.KmlTimes());
    else
      std::printf(" – | – | – | – |");
    if (r.gpsbabel)
      std::printf(" %.2f | %.0f | %.1f | %.0f |\n", r.gpsbabel->seconds, r.TimesFaster(),
                  r.gpsbabel->peakKiB / 1024.0, r.TimesLessMemory());
    else
      std::printf(" – | – | – | – |\n");
  }
}

bool Check(bool met, const std::string& what) {
  std::printf("%s %s\n", met ? "met:   " : "MISSED:", what.c_str());
  return met;
}

bool CheckTargets(const std::vector<Result>& results, const Result& wgs84, const Result& sk42,
                  const Result& named, const Result& grid) {
  bool all = true;
  char text[160];
  const double namedTimes = named.unsynced.seconds / wgs84.unsynced.seconds;
  std::snprintf(
      text, sizeof text,
      "by heading, %llu lines: %.2f times the same rows in the fixed columns, at most %.1f",
      static_cast<unsigned long long>(named.table.lines), namedTimes, kMaxTimesFixedForNamed);
  all &= Check(namedTimes <= kMaxTimesFixedForNamed, text);
  const double sk42Times = sk42.unsynced.seconds / wgs84.unsynced.seconds;
  std::snprintf(
      text, sizeof text, "SK-42, %llu lines: %.2f times the same table as WGS 84, at most %.1f",
      static_cast<unsigned long long>(sk42.table.lines), sk42Times, kMaxTimesWgs84ForSk42);
  all &= Check(sk42Times <= kMaxTimesWgs84ForSk42, text);
  const double gridTimes = grid.unsynced.seconds / wgs84.unsynced.seconds;
  std::snprintf(text, sizeof text,
                "Gauss–Krüger, %llu lines: %.2f times the same points in degrees and minutes, at "
                "most %.1f",
                static_cast<unsigned long long>(grid.table.lines), gridTimes,
                kMaxTimesMinutesForGrid);
  all &= Check(gridTimes <= kMaxTimesMinutesForGrid, text);
  for (const Result& r : results) {
    const auto lines = static_cast<unsigned long long>(r.table.lines);
    const char* name = TextName(r);
    std::snprintf(text, sizeof text, "%s, %llu lines: %.0f MB/s, at least %.0f", name, lines,
                  r.MegabytesPerSecond(), kMinMegabytesPerSecond);
    all &= Check(r.MegabytesPerSecond() >= kMinMegabytesPerSecond, text);
    std::snprintf(text, sizeof text, "%s, %llu lines: peak %.1f MiB, under %.0f MiB", name, lines,
                  r.PeakMiB(), kMaxPeakMiB);
    all &= Check(r.PeakMiB() < kMaxPeakMiB, text);
    if (r.table.lines >= kManyLines) {
      std::snprintf(text, sizeof text, "%s, %llu lines: %.2f times the I/O floor, at most %.1f",
                    name, lines, r.TimesTheFloor(), kMaxTimesTheFloor);
      all &= Check(r.TimesTheFloor() <= kMaxTimesTheFloor, text);
    }
    if (r.gpx && r.table.lines >= kManyLines) {
      std::snprintf(text, sizeof text,
                    "%s, %llu lines: GPX %.2f and KML %.2f times the .wpt/.plt run, at most %.1f",
                    name, lines, r.GpxTimes(), r.KmlTimes(), kMaxTimesTheOziFiles);
      all &=
          Check(r.GpxTimes() <= kMaxTimesTheOziFiles && r.KmlTimes() <= kMaxTimesTheOziFiles, text);
    }
    // gpsbabel's start, like ours, dominates the smallest table.
    if (!r.gpsbabel || r.table.lines < kFewLines) continue;
    std::snprintf(text, sizeof text,
                  "%s, %llu lines: %.0f times faster than gpsbabel, at least %.0f", name, lines,
                  r.TimesFaster(), kMinTimesFasterThanGpsbabel);
    all &= Check(r.TimesFaster() >= kMinTimesFasterThanGpsbabel, text);
  }
  // Streaming: for each kind of table the peak must not grow with its size
  // (within a tenth).
  struct Peaks {
    const char* name;
    double low;
    double high;
  };
  std::map<std::tuple<TableText, TableDatum, TableLayout>, Peaks> kinds;
  for (const Result& r : results) {
    const auto [at, added] = kinds.try_emplace({r.text, r.datum, r.layout},
                                               Peaks{TextName(r), r.PeakMiB(), r.PeakMiB()});
    at->second.low = std::min(at->second.low, r.PeakMiB());
    at->second.high = std::max(at->second.high, r.PeakMiB());
  }
  for (const auto& [kind, peaks] : kinds) {
    std::snprintf(text, sizeof text, "%s: peak memory the same for every size: %.1f to %.1f MiB",
                  peaks.name, peaks.low, peaks.high);
    all &= Check(peaks.high <= peaks.low * 1.1, text);
  }
  return all;
}

struct SheetResult {
  const char* format;
  std::uint64_t bytes = 0;
  ChildRun convert;
  double inflatedTwice = 0;  // seconds of `unzip -p` over the file, twice
  bool sameFiles = false;    // as the UTF-8 table of the same points gives
  double TimesInflatingTwice() const { return convert.seconds / inflatedTwice; }
};

struct HostileResult {
  const char* what;
  ChildRun convert;  // refused or converted, but soon and small
};

// The same points as a UTF-8 table, an .ods and an .xlsx.
std::vector<SheetResult> MeasureSheets() {
  const TempFolder folder;
  WriteSourceTable(folder / "table.txt", kSheetRows, 0, TableText::kUtf8);
  WriteSpreadsheets(folder / "table.txt", folder / "table.ods", folder / "table.xlsx");
  const auto convert = [&](const std::string& source, const std::string& out, int runs) {
    return Best({TAVRINOK_CONVERT, "--yes", "--decimal-separator", ".", folder / source,
                 folder / (out + ".wpt"), folder / (out + ".plt")},
                runs);
  };
  convert("table.txt", "text", 1);
  const std::uint64_t textHash = FileHash(folder / "text.wpt") ^ FileHash(folder / "text.plt");
  std::vector<SheetResult> results;
  for (const char* format : {"ods", "xlsx"}) {
    SheetResult r;
    r.format = format;
    const std::string name = std::string("table.") + format;
    r.bytes = std::filesystem::file_size(folder / name);
    r.convert = convert(name, format, kRuns);
    r.inflatedTwice = 2 * Best({"unzip", "-p", folder / name}, kRuns).seconds;
    r.sameFiles = (FileHash(folder / (std::string(format) + ".wpt")) ^
                   FileHash(folder / (std::string(format) + ".plt"))) == textHash;
    results.push_back(r);
  }
  return results;
}

std::vector<HostileResult> MeasureHostileSheets() {
  const TempFolder folder;
  WriteHostileSheets(folder / "strings.xlsx", folder / "repeats.ods");
  std::vector<HostileResult> results;
  for (const auto& [what, name] :
       {std::pair{"4.3 million empty shared strings", "strings.xlsx"},
        std::pair{"0.5 KB row of 1E+308 minutes, 1,048,576 times", "repeats.ods"}}) {
    HostileResult r{what, {}};
    for (int i = 0; i < kRuns; ++i) {
      // Refused (status 3) or converted without a point (status 2): either is an answer.
      const ChildRun run =
          RunChild({TAVRINOK_CONVERT, "--yes", folder / name, folder / "h.wpt", folder / "h.plt"});
      r.convert.seconds = i == 0 ? run.seconds : std::min(r.convert.seconds, run.seconds);
      r.convert.peakKiB = std::max(r.convert.peakKiB, run.peakKiB);
      r.convert.exitStatus = run.exitStatus;
    }
    results.push_back(r);
  }
  return results;
}

bool PrintAndCheckSheets(const std::vector<SheetResult>& results,
                         const std::vector<HostileResult>& hostile) {
  std::printf(
      "| Spreadsheet | Rows | File MB | Time, s | Rows/s | Peak memory, MiB | Inflated twice, s | "
      "× inflating twice | Same files as the UTF-8 table |\n"
      "|---|---:|---:|---:|---:|---:|---:|---:|---|\n");
  for (const SheetResult& r : results)
    std::printf("| .%s | %llu | %.1f | %.3f | %.0f | %.1f | %.3f | %.2f | %s |\n", r.format,
                static_cast<unsigned long long>(kSheetRows), r.bytes / 1e6, r.convert.seconds,
                kSheetRows / r.convert.seconds, r.convert.peakKiB / 1024.0, r.inflatedTwice,
                r.TimesInflatingTwice(), r.sameFiles ? "yes" : "NO");
  std::printf(
      "\n| Hostile sheet | Time, s | Peak memory, MiB | Exit status |\n|---|---:|---:|---:|\n");
  for (const HostileResult& r : hostile)
    std::printf("| %s | %.3f | %.1f | %d |\n", r.what, r.convert.seconds,
                r.convert.peakKiB / 1024.0, r.convert.exitStatus);
  std::printf("\n");
  bool all = true;
  char text[160];
  for (const HostileResult& r : hostile) {
    std::snprintf(text, sizeof text, "%s: %.3f s and %.1f MiB, under %.0f s and %.0f MiB", r.what,
                  r.convert.seconds, r.convert.peakKiB / 1024.0, kMaxHostileSeconds,
                  kMaxHostilePeakMiB);
    all &= Check(
        r.convert.seconds < kMaxHostileSeconds && r.convert.peakKiB / 1024.0 < kMaxHostilePeakMiB,
        text);
  }
  for (const SheetResult& r : results) {
    std::snprintf(text, sizeof text, ".%s, %llu rows: %.2f times inflating it twice, at most %.0f",
                  r.format, static_cast<unsigned long long>(kSheetRows), r.TimesInflatingTwice(),
                  kMaxTimesInflatingTwice);
    all &= Check(r.TimesInflatingTwice() <= kMaxTimesInflatingTwice, text);
    std::snprintf(text, sizeof text, ".%s, %llu rows: %.3f s, under %.0f s", r.format,
                  static_cast<unsigned long long>(kSheetRows), r.convert.seconds, kMaxSheetSeconds);
    all &= Check(r.convert.seconds < kMaxSheetSeconds, text);
    std::snprintf(text, sizeof text, ".%s gives the files the UTF-8 table gives", r.format);
    all &= Check(r.sameFiles, text);
  }
  return all;
}

int Main(int argc, char** argv) {
  bool huge = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--huge") {
      huge = true;
    } else {
      std::fprintf(
          stderr,
          "usage: tavrinok_bench [--huge]\n"
          "  --huge  also convert a table of 2 GiB, generated and deleted on the fly\n"
          "Exit status 0 when every target is met, 1 when one is missed, 2 on a failure.\n");
      return argument == "--help" ? 0 : 64;
    }
  }
  // Other work on the machine slows every figure; say how much there was.
  double load[1];
  if (getloadavg(load, 1) == 1) std::printf("load average at start: %.2f\n\n", load[0]);
  const bool withGpsbabel = GpsbabelAvailable();
  if (!withGpsbabel) std::printf("gpsbabel not found: no comparison with it\n");

  std::vector<Result> results;
  for (const std::uint64_t lines : {10'000, 100'000, 1'000'000}) {
    results.push_back(Measure(lines, TableText::kWindows1251, withGpsbabel));
    // The same points saved as UTF-8 must give the same files; gpsbabel's
    // figures would repeat those above.
    results.push_back(Measure(lines, TableText::kUtf8, false));
    if (results.back().outputHash != results[results.size() - 2].outputHash)
      throw std::runtime_error("the UTF-8 table gave other files than the Windows-1251 one");
  }
  // The million Windows-1251 rows again, transformed from SK-42.
  const Result wgs84 = results[results.size() - 2];
  results.push_back(Measure(wgs84.table.lines, TableText::kWindows1251, false, TableDatum::kSk42));
  if (results.back().outputHash == wgs84.outputHash)
    throw std::runtime_error("the SK-42 table gave the files of the WGS 84 one");
  const Result sk42 = results.back();
  // And read by a heading's names, in decimal degrees.
  results.push_back(Measure(wgs84.table.lines, TableText::kWindows1251, false, TableDatum::kWgs84,
                            TableLayout::kNamed));
  const Result named = results.back();
  // And as Gauss–Krüger grid coordinates of the same points.
  results.push_back(Measure(wgs84.table.lines, TableText::kWindows1251, false, TableDatum::kWgs84,
                            TableLayout::kGrid));
  const Result grid = results.back();
  if (huge) results.push_back(MeasureHuge());

  const std::vector<SheetResult> sheets = MeasureSheets();
  const std::vector<HostileResult> hostile = MeasureHostileSheets();

  PrintTable(results);
  std::printf("\n");
  const bool tablesMet = CheckTargets(results, wgs84, sk42, named, grid);
  std::printf("\n");
  return PrintAndCheckSheets(sheets, hostile) && tablesMet ? 0 : 1;
}

}  // namespace
}  // namespace tavrinok::bench

int main(int argc, char** argv) {
  try {
    return tavrinok::bench::Main(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tavrinok_bench: %s\n", error.what());
    return 2;
  }
}
