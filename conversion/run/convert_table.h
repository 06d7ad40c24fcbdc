// One complete conversion of a source table into the waypoint and track files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conversion/datums/datum_heading.h"
#include "conversion/datums/grid_points.h"
#include "conversion/files/file_layer.h"
#include "conversion/points/point.h"
#include "conversion/sources/heading_columns.h"
#include "conversion/sources/source_record.h"
#include "conversion/sources/table_encoding.h"

namespace tavrinok {

enum class Answer { kYes, kNo, kClosed };

// A complete line whose coordinates do not read, so nothing was written for it.
struct SkippedLine {
  std::int64_t lineNumber = 0;  // 1-based, as the reader cuts lines
  Field cell = kName;           // the first coordinate cell that does not read
  Rejection why = Rejection::kNone;
  // That cell as split, in Windows-1251, at most kShownCellBytes; for a
  // point off the globe, its coordinate as the waypoint file shows it.
  std::string text;
};
constexpr std::size_t kShownCellBytes = 40;
constexpr std::size_t kListedSkippedLines = 20;

// A complete line read otherwise than its bytes stand: bytes not of the
// table's encoding became '?', or a number cell holds a zero byte, where
// the number rules stop reading it.
// kAltitudeNotWhole: a decimal altitude, which GPX and KML hold, written
// to a .wpt or .plt as -777, as those hold whole metres only.
enum class Remark { kBytesReplaced, kCutAtZeroByte, kAltitudeNotWhole };
struct RemarkedLine {
  std::int64_t lineNumber = 0;
  Remark what = Remark::kBytesReplaced;
  // For a remark on a cell, the cell, as SkippedLine holds one.
  Field cell = kName;
  std::string text;
};

// A table read by its heading's names: the kinds of column read, and the
// notations its coordinates were written in, a bit (1 << Notation) each.
struct HeadingReading {
  std::vector<ColumnKind> kinds;
  unsigned notations = 0;
};

// The heading cell that decided the datum: it named SK-42, or named it
// beside WGS 84 or another datum, so that nothing was moved.
struct DatumCell {
  DatumNaming naming = DatumNaming::kNone;
  std::int64_t lineNumber = 0;
  std::size_t column = 0;  // from 0
  std::string text;        // UTF-8, at most kShownCellBytes
};

// The likeliest reason a table gave no point, when its skipped rows do not
// tell it: degrees with fractions beside empty minutes, as decimal degrees
// typed into the fixed columns give; or no row that names the coordinates.
enum class NoPointCause { kNone, kFractionalDegrees, kNoHeading };

struct RunSummary {
  std::int64_t waypointsWritten = 0;
  std::int64_t tracksWritten = 0;
  // Complete rows marked for each file, whether their numbers read or not,
  // the heading aside: what tells why a file was not written.
  std::int64_t waypointRows = 0;
  std::int64_t trackRows = 0;
  std::int64_t skippedLines = 0;
  std::int64_t skippedForFormulas = 0;    // of them, for a formula without a value
  std::vector<SkippedLine> firstSkipped;  // the first kListedSkippedLines
  std::int64_t remarkedLines = 0;
  std::vector<RemarkedLine> firstRemarked;  // the first kListedSkippedLines
  // The text table's encoding as read; none for a spreadsheet.
  std::optional<TableEncoding> encoding;
  // The table's points were SK-42 and are written as WGS 84.
  bool movedFromSk42 = false;
  // The table's points were grid coordinates, in these zones.
  GridZones gridZones;
  // A text none of whose first lines a TAB, ';' or ',' cuts into cells.
  bool uncutLines = false;
  // Both outputs name one GPX or KML file: a kind without points is
  // missing from that file, which was still written.
  bool oneDocument = false;
  // Not by the fixed columns.
  std::optional<HeadingReading> heading;
  DatumCell datumCell;
  NoPointCause noPointCause = NoPointCause::kNone;
  // Old files that stayed under their temporary names once the new ones
  // were in place, as they could not be removed.
  std::vector<std::string> oldFilesLeft;
};

// What a run tells its front end, and the one thing it asks; the front end
// words it.
class RunEvents {
 public:
  virtual ~RunEvents() = default;
  // A file could not be opened or created, for the reason `why`; the run ends.
  virtual void CannotOpen(const std::string& path, const FileError& why) = 0;
  // The run needs this output, and its name is empty; the run ends.
  enum class Output { kWaypoints, kTracks };
  virtual void NoOutputName(Output output) = 0;
  // Whether an existing output may be replaced, asked again at the end when
  // its file changed meanwhile; only kYes lets the run go on.
  virtual Answer MayReplace(const std::string& path) = 0;
  // After an answer other than kYes: the existing outputs, all left as they were.
  virtual void Kept(const std::vector<std::string>&) {}
  // No row gave a point: nothing was asked, created or replaced.
  virtual void NoPoints(const std::string& source, const RunSummary& summary) = 0;
  virtual void Done(const RunSummary& summary) = 0;
};

struct ConversionPaths {
  std::string source;
  std::string waypoints;
  std::string tracks;
};

struct ConversionOptions {
  TableEncoding encoding = TableEncoding::kAuto;
  // Of the minutes in a text table: the user's locale's, or as given.
  char decimalSeparator = '.';
  // The table comes from standard input; `source` is only its name in texts.
  bool sourceIsStandardInput = false;
  Datum datum = Datum::kAuto;
};

// Outcomes with a planned answer end in one of the events; file errors the
// run cannot answer (a read or write error, the source changing under the
// run, memory running out) leave it as FileError, with every output as it was.
// A spreadsheet that cannot be read leaves it as SheetError (sheet_error.h),
// with the source's path, before any output is asked about.
void ConvertTable(const ConversionPaths& paths, RunEvents& events,
                  const ConversionOptions& options = {});

}  // namespace tavrinok
