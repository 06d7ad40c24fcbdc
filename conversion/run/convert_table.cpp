#include "conversion/run/convert_table.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "conversion/datums/sk42_points.h"
#include "conversion/files/file_layer.h"
#include "conversion/formats/gpx_format.h"
#include "conversion/formats/kml_format.h"
#include "conversion/formats/output_formats.h"
#include "conversion/formats/ozi_format.h"
#include "conversion/formats/xml_text.h"
#include "conversion/points/categories.h"
#include "conversion/points/named_point.h"
#include "conversion/sheets/sheet_error.h"
#include "conversion/sources/row_source.h"
#include "conversion/text/text_rules.h"

namespace tavrinok {
namespace {

struct Counts {
  std::int64_t waypoints = 0;
  std::int64_t tracks = 0;
  bool operator==(const Counts&) const = default;
};

// What the first pass learns: the counts of complete lines (the
// track header's number) and whether each output will receive a line.
struct Survey {
  Counts complete;
  // The heading passed over, which is a row of neither file.
  PointKind heading;
  bool anyWaypoint = false;
  bool anyTrack = false;
  RunSummary summary;  // whole only when no line converts
  bool fractionalDegrees = false;
  std::int64_t rows = 0;          // complete or not, as far as read
  bool fixedColumnsRead = false;  // in a survey by the heading: a row of the fixed layout
  // What a GPX or KML file must say before its points: read only for them.
  Bounds waypointBounds;
  Bounds trackBounds;
  TrackShape track;
  Categories categories;
};

// A spreadsheet's heading row is the first complete row, when it has no
// digit in any coordinate cell but in a name of the datum.
bool HasNoDigits(const SourceRecord& record) {
  for (const Field cell : {kLatDegrees, kLatMinutes, kLonDegrees, kLonMinutes})
    if (HasDigitBesideDatumNames(record[cell])) return false;
  return true;
}

// Cell text as the skip report shows it: Windows-1251, cut short.
std::string ShownText(std::string_view cell, TextEncoding encoding) {
  std::string text;
  if (encoding == TextEncoding::kWindows1251)
    text = cell;
  else
    AppendNarrowed(text, cell);
  text.resize(std::min(text.size(), kShownCellBytes));
  return text;
}

// Notes the rows that give no point, but for the heading.
class SkipCounter {
 public:
  void Complete(std::int64_t lineNumber) {
    if (firstComplete_ == 0) firstComplete_ = lineNumber;
  }
  bool IsHeading(const Row& row) const {
    return row.lineNumber == firstComplete_ && !FixedFormulaCell(row) && HasNoDigits(row.cells);
  }
  void Rejected(const Row& row, const RowRejection& rejection, std::string_view cell,
                RunSummary& summary) {
    Note({row.lineNumber, rejection.cell, rejection.why, ShownText(cell, row.encoding)}, summary);
  }
  void OffTheGlobe(const Point& point, const RowRejection& refusal, RunSummary& summary) {
    const Coordinate& c = refusal.cell == kLatDegrees ? point.latitude : point.longitude;
    Note({point.lineNumber, refusal.cell, refusal.why, CoordinateText(c)}, summary);
  }
  // `cell` as the row holds it: what the remark shows, but for replaced bytes.
  void Remarked(const Row& row, Remark what, Field cell, std::string_view shown,
                RunSummary& summary) {
    ++summary.remarkedLines;
    if (summary.firstRemarked.size() < kListedSkippedLines)
      summary.firstRemarked.push_back(
          {row.lineNumber, what, cell,
           what != Remark::kBytesReplaced ? ShownText(shown, row.encoding) : ""});
  }

 private:
  static void Note(SkippedLine line, RunSummary& summary) {
    ++summary.skippedLines;
    summary.skippedForFormulas += line.why == Rejection::kFormulaWithoutValue;
    if (summary.firstSkipped.size() < kListedSkippedLines)
      summary.firstSkipped.push_back(std::move(line));
  }

  std::int64_t firstComplete_ = 0;
};

bool HoldsDigit(std::string_view cell) {
  return std::any_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An incomplete row of the fixed columns that still looks like a point:
// both degrees cells hold numbers. The first empty cell it needs, if so.
std::optional<Field> MissingCell(const SourceRecord& cells) {
  if (!HoldsDigit(cells[kLatDegrees]) || !HoldsDigit(cells[kLonDegrees])) return std::nullopt;
  for (const Field cell : {kName, kLatMinutes, kLonMinutes})
    if (cells[cell].empty()) return cell;
  return std::nullopt;
}

// Degrees with a fraction beside empty minutes: decimal degrees typed into
// the fixed columns.
bool FractionalDegrees(const SourceRecord& cells) {
  const auto fraction = [](std::string_view degrees) {
    return degrees.find_first_of(".,") != std::string_view::npos;
  };
  return Trim(cells[kLatMinutes]).empty() && Trim(cells[kLonMinutes]).empty() &&
         fraction(cells[kLatDegrees]) && fraction(cells[kLonDegrees]);
}

// Reads the rows of one pass into points, by the fixed columns or, given a
// heading's map, by its names. A complete row gives a point, or is the
// table's heading, or is rejected (noted in `notes`), as is a row that
// looks like a point with a cell missing. The rows above the first row of
// points decide the datum of every point, unless the user has.
class PointPass {
 public:
  PointPass(InputFile& source, const SourceFormat& format, const ReaderOptions& options,
            Datum datum, const ColumnMap* columns, RunSummary& notes)
      : rows_(OpenRows(source, format, options)),
        sk42_(datum == Datum::kSk42),
        judgeDatum_(datum == Datum::kAuto),
        columns_(columns),
        notes_(notes) {
    if (columns_) named_.emplace(*columns_);
  }

  // While surveying by the heading: stop at a row the fixed columns read,
  // which makes the table one of the fixed layout after all.
  // Not under a heading of X and Y, whose rows are grid coordinates whatever
  // the fixed columns make of them.
  void WatchFixedColumns() { watchFixed_ = !named_ || !named_->ReadsGrid(); }
  bool FixedColumnsRead() const { return fixedRead_; }

  // The next complete row; nullptr at the end.
  const Row* NextComplete() {
    while (const Row* row = rows_->Next()) {
      ++rowsRead_;
      if (watchFixed_ && !row->repeatsPrevious && reader_.Reads(*row)) {
        fixedRead_ = true;
        return nullptr;
      }
      const bool complete = named_ ? NamedComplete(*row) : FixedComplete(*row);
      // The rows above the first row of points: titles and the heading.
      if (judgeDatum_ && complete && (named_ || !skips_.IsHeading(*row)))
        judgeDatum_ = false;
      else if (judgeDatum_ && !row->repeatsPrevious)  // which named none
        JudgeDatum(*row);
      if (complete) return row;
    }
    return nullptr;
  }

  PointKind Kind(const Row& row) {
    return named_ ? named_->Kind(rows_->AllCells()) : Classify(row.cells);
  }

  // The row's point, or nullptr when the row gives none.
  const Point* Read(const Row& row, PointKind kind) {
    if (row.replacedBytes) skips_.Remarked(row, Remark::kBytesReplaced, kName, {}, notes_);
    // A repetition of a rejected row is rejected alike, unread.
    if (row.repeatsPrevious && lastRejection_) {
      skips_.Rejected(row, *lastRejection_, lastShown_, notes_);
      return nullptr;
    }
    lastRejection_.reset();
    if (named_) {
      const auto cells = rows_->AllCells();
      // A grid heading beside another datum's name gives no point: its
      // metres are no Gauss–Krüger or UTM ones.
      if (named_->ReadsGrid() && datumCell_.naming == DatumNaming::kOtherDatum) {
        const std::size_t x = columns_->Column(ColumnKind::kNorthing);
        Reject(row, {kLatDegrees, Rejection::kOtherGrid},
               x < cells.size() ? Trim(cells[x]) : std::string_view());
        return nullptr;
      }
      if (const auto rejection = named_->Read(cells, rows_->StoredCells(), row, kind, point_)) {
        Reject(row, *rejection, named_->Shown());
        return nullptr;
      }
      notations_ |= named_->LastNotations();
      // Grid coordinates are WGS 84 once read.
      if (named_->ReadsGrid()) return &point_;
    } else if (const auto rejection = reader_.Read(row, kind, point_)) {
      if (skips_.IsHeading(row))
        heading_ = kind;
      else
        Reject(row, *rejection, row.cells[rejection->cell]);
      return nullptr;
    }
    if (point_.cutAtZeroByte)
      skips_.Remarked(row, Remark::kCutAtZeroByte, *point_.cutAtZeroByte,
                      row.cells[*point_.cutAtZeroByte], notes_);
    if (!sk42_) return &point_;
    if (const auto offTheGlobe = MoveToWgs84(point_)) {
      skips_.OffTheGlobe(point_, *offTheGlobe, notes_);
      return nullptr;
    }
    return &point_;
  }
  bool Sk42() const { return sk42_ && !(named_ && named_->ReadsGrid()); }
  GridZones Zones() const { return named_ ? named_->Zones() : GridZones(); }
  std::int64_t RowsRead() const { return rowsRead_; }
  const DatumCell& DatumDecidedBy() const { return datumCell_; }
  unsigned Notations() const { return notations_; }
  bool OnlyFractionalDegrees() const { return fractionalDegrees_ && !otherIncomplete_; }
  // The kind of the heading row passed over without a word; none if none.
  PointKind Heading() const { return heading_; }
  void OffTheGlobe(const Point& point, const RowRejection& refusal) {
    skips_.OffTheGlobe(point, refusal, notes_);
  }
  // Whether the row's point, if it reads, lies inside `bounds` wherever
  // its minutes put it: told from the fixed layout's plain degrees alone.
  bool Within(const Row& row, const Bounds& bounds) const {
    if (named_ || sk42_) return false;  // moved to WGS 84, it may leave its degree
    const auto latitude = PlainDegreeSpan(row.cells[kLatDegrees]);
    const auto longitude = PlainDegreeSpan(row.cells[kLonDegrees]);
    return latitude && longitude && bounds.Holds(*latitude, *longitude);
  }
  // Whether the row's altitude cell gives a height, before the row is read.
  bool HasAltitude(const Row& row) const {
    return named_ ? named_->HasAltitude(rows_->AllCells())
                  : tavrinok::HasAltitude(row.cells[kAltitude]);
  }
  // The point just read has a height that a .wpt or .plt cannot hold.
  void AltitudeNotWhole(const Row& row) {
    skips_.Remarked(row, Remark::kAltitudeNotWhole, kAltitude,
                    named_ ? named_->AltitudeCell(rows_->AllCells()) : row.cells[kAltitude],
                    notes_);
  }

 private:
  void Reject(const Row& row, const RowRejection& rejection, std::string_view cell) {
    skips_.Rejected(row, rejection, cell, notes_);
    lastRejection_ = rejection;
    lastShown_.assign(cell);
  }

  bool FixedComplete(const Row& row) {
    // A formula without a value is said, whatever else the row lacks.
    if (IsComplete(row.cells) || FixedFormulaCell(row)) {
      skips_.Complete(row.lineNumber);
      return true;
    }
    if (const auto missing = MissingCell(row.cells)) {
      const bool fractional = FractionalDegrees(row.cells);
      fractionalDegrees_ |= fractional;
      otherIncomplete_ |= !fractional;
      skips_.Rejected(row, {*missing, Rejection::kEmpty}, {}, notes_);
    }
    return false;
  }

  bool NamedComplete(const Row& row) {
    if (row.lineNumber <= columns_->lastHeadingLine) return false;
    const auto cells = rows_->AllCells();
    if (named_->Complete(cells) || named_->FormulaWithoutValue(row)) return true;
    if (const auto missing = named_->HalfFilled(cells)) skips_.Rejected(row, *missing, {}, notes_);
    return false;
  }

  // The first cell of the rows above the first row of points that names a datum
  // decides it.
  void JudgeDatum(const Row& row) {
    const auto cells = rows_->AllCells();
    for (std::size_t column = 0; column < cells.size(); ++column) {
      const DatumNaming naming = JudgeDatumCell(cells[column]);
      if (naming == DatumNaming::kNone) continue;
      sk42_ = naming == DatumNaming::kSk42;
      datumCell_.naming = naming;
      datumCell_.lineNumber = row.lineNumber;
      datumCell_.column = column;
      datumCell_.text.clear();
      if (row.encoding == TextEncoding::kUtf8)
        datumCell_.text = cells[column].substr(0, kShownCellBytes);
      else
        AppendWidened(datumCell_.text, cells[column].substr(0, kShownCellBytes));
      judgeDatum_ = false;
      return;
    }
  }

  std::unique_ptr<RowSource> rows_;
  PointReader reader_;
  std::optional<NamedPointReader> named_;
  Point point_;
  SkipCounter skips_;
  PointKind heading_;
  bool sk42_;
  bool judgeDatum_;
  const ColumnMap* columns_;
  RunSummary& notes_;
  DatumCell datumCell_;
  unsigned notations_ = 0;
  std::int64_t rowsRead_ = 0;
  bool fractionalDegrees_ = false;
  bool otherIncomplete_ = false;
  bool watchFixed_ = false;
  bool fixedRead_ = false;
  // The last row's rejection and its cell, while the rows repeat it.
  std::optional<RowRejection> lastRejection_;
  std::string lastShown_;
};

enum class AboveFixedRows { kAnywhere, kOnly };

// The heading that names the coordinates, read from the table's start; or
// only one above every row the fixed columns read.
std::optional<ColumnMap> FindHeading(InputFile& source, const SourceFormat& format,
                                     const ReaderOptions& options, AboveFixedRows where) {
  const auto rows = OpenRows(source, format, options);
  HeadingFinder finder;
  PointReader fixed;
  while (const Row* row = rows->Next()) {
    // A repetition of a row that neither read nor began a heading.
    if (row->repeatsPrevious && !finder.Pending()) continue;
    if (where == AboveFixedRows::kOnly && fixed.Reads(*row)) {
      // A heading of X and Y just above stands, as the survey does not watch it.
      if (finder.Finish() && finder.Map().system != CoordinateSystem::kDegrees) return finder.Map();
      return std::nullopt;
    }
    if (finder.Feed(row->lineNumber, rows->AllCells())) return finder.Map();
  }
  if (finder.Finish()) return finder.Map();
  return std::nullopt;
}

// The run's bytes for an output file. A line is built in the file's own
// buffer, unless it is too long for that.
class FileSink final : public ByteSink {
 public:
  explicit FileSink(OutputFile& file) : file_(file) {}
  void Write(std::string_view bytes) override { file_.Write(bytes); }
  char* Space(std::size_t size) override {
    inPlace_ = size <= kInPlaceLength;
    return inPlace_ ? file_.Space(size) : ByteSink::Space(size);
  }
  void Written(const char* end) override {
    if (inPlace_)
      file_.Written(end);
    else
      ByteSink::Written(end);
  }

 private:
  static constexpr std::size_t kInPlaceLength = OutputFile::kWriteBufferSize / 4;
  OutputFile& file_;
  bool inPlace_ = false;
};

// Which points a writing pass hands on: both kinds, or, for the GPX or KML
// file that holds both, the waypoints first and the track in a pass of its
// own, as these formats keep each together; the waypoints of a KML file, a
// category at a time.
struct Delivery {
  static constexpr std::size_t kEveryCategory = ~std::size_t{0};
  bool waypoints = true;
  bool tracks = true;
  bool noteSkips = true;
  std::size_t category = kEveryCategory;
};

class Run {
 public:
  Run(const ConversionPaths& paths, RunEvents& events, const ConversionOptions& options)
      : paths_(paths),
        events_(events),
        options_(options),
        reading_{options.encoding, options.decimalSeparator},
        waypointFormat_(OutputFormatOf(paths.waypoints)),
        trackFormat_(OutputFormatOf(paths.tracks)) {}

  void Execute() {
    if (!OpenSource()) return;
    format_ = ExamineSource(*source_, reading_);
    Survey survey = SurveyByHeading() ? SurveyTable(FixedColumns::kWatched) : Survey();
    if (survey.fixedColumnsRead) columns_.reset();
    if (!columns_) {
      source_->Rewind();
      survey = SurveyTable(FixedColumns::kRead);
    }
    if (!columns_ && !survey.anyWaypoint && !survey.anyTrack) {
      // The fixed columns give no point: the heading may name the columns.
      const bool fractionalDegrees = survey.fractionalDegrees;
      const bool anyComplete = survey.complete.waypoints + survey.complete.tracks > 0;
      source_->Rewind();
      columns_ = FindHeading(*source_, format_, reading_, AboveFixedRows::kAnywhere);
      if (columns_) {
        source_->Rewind();
        survey = SurveyTable(FixedColumns::kRead);
      } else if (fractionalDegrees) {
        survey.summary.noPointCause = NoPointCause::kFractionalDegrees;
      } else if (!anyComplete && survey.rows > 0) {
        survey.summary.noPointCause = NoPointCause::kNoHeading;
      }
    }
    if (!format_.spreadsheet) survey.summary.encoding = format_.encoding;
    if (!survey.anyWaypoint && !survey.anyTrack) {
      // Nothing would be written: nothing is asked, created or replaced.
      events_.NoPoints(paths_.source, survey.summary);
      return;
    }
    const bool needWaypoints = survey.anyWaypoint;
    const bool needTracks = survey.anyTrack;
    if (needWaypoints && paths_.waypoints.empty())
      return events_.NoOutputName(RunEvents::Output::kWaypoints);
    if (needTracks && paths_.tracks.empty())
      return events_.NoOutputName(RunEvents::Output::kTracks);
    const bool oneDocument = OneDocument();
    combined_ = needWaypoints && needTracks && oneDocument;
    // Opening an output records what stands at its path; the questions are
    // about that, and the commit replaces nothing else unasked.
    if (!OpenOutputs(needWaypoints, needTracks && !combined_)) return;
    for (OutputFile* output : Outputs())
      if (output->Replaces() && !MayReplace(output->path())) return;
    categories_ = std::move(survey.categories);
    CreateWriters(survey);

    RunSummary summary;
    summary.encoding = survey.summary.encoding;
    // A category's waypoints in each pass, those without one last; the
    // first pass notes the skipped lines.
    const std::size_t categories = categories_.All().size();
    for (std::size_t pass = 0; pass <= categories; ++pass) {
      const std::size_t category =
          categories == 0 ? Delivery::kEveryCategory : (pass + 1) % (categories + 1);
      WritePass(survey.complete, {true, !combined_ && pass == 0, pass == 0, category}, summary);
    }
    if (combined_) WritePass(survey.complete, {false, true, false}, summary);
    // A table changed under the run would give files that hold no point.
    if ((waypointWriter_ && summary.waypointsWritten == 0) ||
        (TrackWriter() && summary.tracksWritten == 0))
      throw FileError(file_code::kSourceChanged, paths_.source);
    if (waypointWriter_) waypointWriter_->End();
    if (trackWriter_) trackWriter_->End();
    if (waypoints_) waypoints_->Finish();
    if (tracks_) tracks_->Finish();
    const auto askAgain = [this](const std::string& path) { return MayReplace(path); };
    if (!CommitOutputs(Outputs(), askAgain, summary.oldFilesLeft)) return;
    source_->Close();

    summary.waypointRows = survey.complete.waypoints - survey.heading.waypoint;
    summary.trackRows = survey.complete.tracks - survey.heading.track;
    summary.oneDocument = oneDocument;
    events_.Done(summary);
  }

 private:
  bool OpenSource() {
    if (options_.sourceIsStandardInput) {
      source_.emplace(InputFile::CopyOfStandardInput());
      return true;
    }
    try {
      source_.emplace(paths_.source);
      return true;
    } catch (const FileError& error) {
      events_.CannotOpen(paths_.source, error);
      return false;
    }
  }

  // Why a point cannot go everywhere its marker sends it.
  std::optional<RowRejection> Refusal(const Point& point) const {
    const bool xmlWaypoint = point.kind.waypoint && waypointFormat_ != OutputFormat::kOzi;
    const bool xmlTrack = point.kind.track && trackFormat_ != OutputFormat::kOzi;
    return xmlWaypoint || xmlTrack ? tavrinok::OffTheGlobe(point) : std::nullopt;
  }
  static bool Holds(OutputFormat format, const std::optional<RowRejection>& refusal) {
    return format == OutputFormat::kOzi || !refusal;
  }

  // A table with a heading above every row its fixed columns read, if any
  // does, is surveyed by the heading, and the fixed columns watched meanwhile:
  // one pass less than trying them first. A row they read sends the table
  // back to the fixed layout.
  bool SurveyByHeading() {
    source_->Rewind();
    columns_ = FindHeading(*source_, format_, reading_, AboveFixedRows::kOnly);
    source_->Rewind();
    return columns_.has_value();
  }

  enum class FixedColumns { kRead, kWatched };

  Survey SurveyTable(FixedColumns fixed) {
    Survey survey;
    survey.summary.uncutLines = !format_.spreadsheet && format_.delimiter == 0;
    // A KML file whose waypoints fall into categories starts with their
    // styles: every waypoint is read.
    const bool grouped =
        waypointFormat_ == OutputFormat::kKml && columns_ && columns_->Has(ColumnKind::kCategory);
    PointPass pass(*source_, format_, reading_, options_.datum, Columns(), survey.summary);
    if (fixed == FixedColumns::kWatched) pass.WatchFixedColumns();
    while (const Row* row = pass.NextComplete()) {
      const PointKind kind = pass.Kind(*row);
      survey.complete.waypoints += kind.waypoint;
      survey.complete.tracks += kind.track;
      // Otherwise numbers are read only until each kind has shown a row
      // that gives a point, for a KML track where a row could be the first
      // with (or without) a height, and for a GPX file, which starts with
      // the bounds of its points, where a row could widen them; the writing
      // pass reads them all.
      if (!(grouped && kind.waypoint) && !(kind.waypoint && !survey.anyWaypoint) &&
          !(kind.track && !survey.anyTrack) &&
          !(kind.track && NewHeights(pass, *row, survey.track)) &&
          !(kind.waypoint && waypointFormat_ == OutputFormat::kGpx &&
            !pass.Within(*row, survey.waypointBounds)) &&
          !(kind.track && trackFormat_ == OutputFormat::kGpx &&
            !pass.Within(*row, survey.trackBounds)))
        continue;
      const Point* point = pass.Read(*row, kind);
      if (!point) continue;
      const auto refusal = Refusal(*point);
      if (refusal) pass.OffTheGlobe(*point, *refusal);
      if (kind.waypoint && Holds(waypointFormat_, refusal)) {
        survey.anyWaypoint = true;
        survey.waypointBounds.Add(*point);
        if (grouped) survey.categories.Add(*point);
      }
      if (kind.track && Holds(trackFormat_, refusal)) {
        survey.anyTrack = true;
        survey.trackBounds.Add(*point);
        (point->millimetres ? survey.track.someWithAltitude : survey.track.someWithout) = true;
      }
    }
    survey.track.points = survey.complete.tracks;
    // The first complete row, the only one that can be the heading, is always read.
    survey.heading = pass.Heading();
    survey.fractionalDegrees = pass.OnlyFractionalDegrees();
    survey.rows = pass.RowsRead();
    survey.summary.datumCell = pass.DatumDecidedBy();
    survey.fixedColumnsRead = pass.FixedColumnsRead();
    return survey;
  }

  // Whether a KML track row's altitude cell is of a kind the track has not
  // shown yet, which decides how the track is drawn.
  bool NewHeights(const PointPass& pass, const Row& row, const TrackShape& track) const {
    if (trackFormat_ != OutputFormat::kKml || (track.someWithAltitude && track.someWithout))
      return false;
    return !(pass.HasAltitude(row) ? track.someWithAltitude : track.someWithout);
  }

  // Both outputs name one GPX file, or one KML file: one file as the
  // same-file refusal judges it, folded names on a case-blind folder too.
  bool OneDocument() const {
    if (waypointFormat_ == OutputFormat::kOzi || waypointFormat_ != trackFormat_) return false;
    return NameOneFile(paths_.waypoints, paths_.tracks);
  }

  std::vector<OutputFile*> Outputs() const {
    std::vector<OutputFile*> outputs;
    for (OutputFile* output : {waypoints_.get(), tracks_.get()})
      if (output) outputs.push_back(output);
    return outputs;
  }

  // Asked about an output that replaces a file, or whose file changed.
  bool MayReplace(const std::string& path) {
    // A box closed without an answer is no consent to replace a file.
    if (events_.MayReplace(path) == Answer::kYes) return true;
    std::vector<std::string> kept;
    for (const OutputFile* output : Outputs())
      if (output->Replaces() || output->path() == path) kept.push_back(output->path());
    events_.Kept(kept);
    return false;
  }

  std::unique_ptr<OutputFile> Create(const std::string& path) {
    try {
      return std::make_unique<OutputFile>(path);
    } catch (const FileError& error) {
      events_.CannotOpen(path, error);
      return nullptr;
    }
  }

  bool OpenOutputs(bool needWaypoints, bool needTracks) {
    // An output that would overwrite the open source or the other output of
    // the run is refused before anything is created.
    const PathIdentity source{source_->identity(), {}};
    const auto input = options_.sourceIsStandardInput ? IdentifyStandardInput() : std::nullopt;
    const auto isSource = [&](const std::string& path) {
      const auto identity = IdentifyPath(path);
      return (identity &&
              (*identity == source || (input && *identity == PathIdentity{*input, {}}))) ||
             (!options_.sourceIsStandardInput && NameOneFile(path, paths_.source));
    };
    const FileError sameFile(file_code::kSameFile);
    if (needWaypoints && isSource(paths_.waypoints)) {
      events_.CannotOpen(paths_.waypoints, sameFile);
      return false;
    }
    if (needTracks && (isSource(paths_.tracks) ||
                       (needWaypoints && NameOneFile(paths_.tracks, paths_.waypoints)))) {
      events_.CannotOpen(paths_.tracks, sameFile);
      return false;
    }
    if (needWaypoints && !(waypoints_ = Create(paths_.waypoints))) return false;
    if (needTracks && !(tracks_ = Create(paths_.tracks))) return false;
    return true;
  }

  // `bounds` are those of the points the file will hold.
  std::unique_ptr<PointWriter> MakeWriter(OutputFormat format, ByteSink& sink, bool waypoints,
                                          const Bounds& bounds, const Survey& survey) const {
    const auto name = [this] {
      return options_.sourceIsStandardInput ? std::string(kStandardInputName)
                                            : TableName(paths_.source);
    };
    switch (format) {
      case OutputFormat::kGpx:
        return std::make_unique<GpxWriter>(sink, name(), bounds);
      case OutputFormat::kKml:
        return std::make_unique<KmlWriter>(sink, name(), survey.track, categories_);
      default:
        if (waypoints) return std::make_unique<OziWaypointWriter>(sink);
        return std::make_unique<OziTrackWriter>(sink, survey.complete.tracks);
    }
  }

  void CreateWriters(const Survey& survey) {
    if (waypoints_) {
      Bounds bounds = survey.waypointBounds;
      if (combined_) bounds.Add(survey.trackBounds);
      waypointSink_.emplace(*waypoints_);
      waypointWriter_ = MakeWriter(waypointFormat_, *waypointSink_, true, bounds, survey);
      waypointWriter_->Begin();
    }
    if (tracks_) {
      trackSink_.emplace(*tracks_);
      trackWriter_ = MakeWriter(trackFormat_, *trackSink_, false, survey.trackBounds, survey);
      trackWriter_->Begin();
    }
  }

  PointWriter* TrackWriter() const {
    return combined_ ? waypointWriter_.get() : trackWriter_.get();
  }

  // A writing pass; its count of complete lines must be the first pass's.
  void WritePass(const Counts& surveyed, Delivery delivery, RunSummary& summary) {
    source_->Rewind();
    Counts complete;
    RunSummary unnoted;
    RunSummary& skips = delivery.noteSkips ? summary : unnoted;
    PointPass pass(*source_, format_, reading_, options_.datum, Columns(), skips);
    std::int64_t waypointNumber = 0;
    while (const Row* row = pass.NextComplete()) {
      const PointKind kind = pass.Kind(*row);
      complete.waypoints += kind.waypoint;
      complete.tracks += kind.track;
      // Before any cell is read: a rejected row uses up its number.
      if (kind.waypoint) ++waypointNumber;
      const Point* point = pass.Read(*row, kind);
      if (!point) continue;
      const auto refusal = Refusal(*point);
      if (refusal) pass.OffTheGlobe(*point, *refusal);
      if (point->millimetres && !point->metres && ToOzi(kind, delivery))
        pass.AltitudeNotWhole(*row);
      // Points for an output the run did not open mean the table changed.
      if (delivery.waypoints && kind.waypoint && Holds(waypointFormat_, refusal) &&
          (delivery.category == Delivery::kEveryCategory ||
           categories_.Of(*point) == delivery.category)) {
        Writer(waypointWriter_.get()).Waypoint(*point, waypointNumber);
        ++summary.waypointsWritten;
      }
      if (delivery.tracks && kind.track && Holds(trackFormat_, refusal)) {
        Writer(TrackWriter()).TrackPoint(*point);
        ++summary.tracksWritten;
      }
    }
    // A table changed under the run would give files that match neither
    // version of it; the old outputs stay.
    if (complete != surveyed) throw FileError(file_code::kSourceChanged, paths_.source);
    summary.movedFromSk42 = pass.Sk42();
    summary.gridZones = pass.Zones();
    summary.datumCell = pass.DatumDecidedBy();
    if (columns_) {
      if (!summary.heading) summary.heading.emplace().kinds = KindsRead(*columns_);
      summary.heading->notations |= pass.Notations();
    }
  }

  const ColumnMap* Columns() const { return columns_ ? &*columns_ : nullptr; }

  // Whether the pass writes a point of this kind to a .wpt or .plt, which
  // hold whole metres only.
  bool ToOzi(PointKind kind, Delivery delivery) const {
    return (delivery.waypoints && kind.waypoint && waypointFormat_ == OutputFormat::kOzi) ||
           (delivery.tracks && kind.track && trackFormat_ == OutputFormat::kOzi);
  }

  PointWriter& Writer(PointWriter* writer) const {
    if (!writer) throw FileError(file_code::kSourceChanged, paths_.source);
    return *writer;
  }

  const ConversionPaths& paths_;
  RunEvents& events_;
  const ConversionOptions& options_;
  const ReaderOptions reading_;
  const OutputFormat waypointFormat_;
  const OutputFormat trackFormat_;
  std::optional<InputFile> source_;
  SourceFormat format_;
  // The heading's names, when the fixed columns give no point.
  std::optional<ColumnMap> columns_;
  // The KML waypoints' categories, when the heading names a column of them.
  Categories categories_;
  // One GPX or KML file holds both kinds: the waypoint output, alone.
  bool combined_ = false;
  std::unique_ptr<OutputFile> waypoints_;
  std::unique_ptr<OutputFile> tracks_;
  std::optional<FileSink> waypointSink_;
  std::optional<FileSink> trackSink_;
  std::unique_ptr<PointWriter> waypointWriter_;
  std::unique_ptr<PointWriter> trackWriter_;
};

}  // namespace

void ConvertTable(const ConversionPaths& paths, RunEvents& events,
                  const ConversionOptions& options) {
  try {
    Run(paths, events, options).Execute();
  } catch (const std::bad_alloc&) {
    // The run's memory and temporary files are gone by now.
    throw FileError(file_code::kOutOfMemory, paths.source);
  } catch (const SheetError& error) {
    // Found before any output was asked about or created.
    throw SheetError(error.problem(), paths.source);
  }
}

}  // namespace tavrinok
