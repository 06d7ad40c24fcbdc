#include "conversion/convert_table.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "conversion/file_layer.h"
#include "conversion/ozi_format.h"
#include "conversion/row_source.h"
#include "conversion/sheet_error.h"
#include "conversion/temp_cleanup.h"

namespace tavrinok {
namespace {

struct Counts {
  std::int64_t waypoints = 0;
  std::int64_t tracks = 0;
  bool operator==(const Counts&) const = default;
};

// What the first pass learns: the design's counts of complete lines (the
// track header's number) and whether each output will receive a line.
struct Survey {
  Counts complete;
  bool anyWaypoint = false;
  bool anyTrack = false;
  RunSummary summary;  // whole only when no line converts
};

// A spreadsheet's heading row is the first complete row, when it has no
// digit in any coordinate cell.
bool HasNoDigits(const SourceRecord& record) {
  for (const Field cell : {kLatDegrees, kLatMinutes, kLonDegrees, kLonMinutes})
    if (std::any_of(record[cell].begin(), record[cell].end(),
                    [](char c) { return c >= '0' && c <= '9'; }))
      return false;
  return true;
}

// Notes the complete rows that give no point, but for the heading.
class SkipCounter {
 public:
  void Complete(std::int64_t lineNumber) {
    if (firstComplete_ == 0) firstComplete_ = lineNumber;
  }
  bool IsHeading(const Row& row) const {
    return row.lineNumber == firstComplete_ && HasNoDigits(row.cells);
  }
  void Rejected(const Row& row, const RowRejection& rejection, RunSummary& summary) {
    ++summary.skippedLines;
    if (summary.firstSkipped.size() == kListedSkippedLines) return;
    std::string text;
    if (row.encoding == TextEncoding::kWindows1251)
      text = row.cells[rejection.cell];
    else
      AppendNarrowed(text, row.cells[rejection.cell]);
    text.resize(std::min(text.size(), kShownCellBytes));
    summary.firstSkipped.push_back({row.lineNumber, rejection.cell, rejection.why, text});
  }

 private:
  std::int64_t firstComplete_ = 0;
};

// Reads the rows of one pass into points. A complete row gives a point, or
// is the table's heading, or is rejected (noted in `summary`).
class PointPass {
 public:
  PointPass(InputFile& source, const SourceFormat& format, const ReaderOptions& options)
      : rows_(OpenRows(source, format, options)) {}

  // The next complete row; nullptr at the end.
  const Row* NextComplete() {
    while (const Row* row = rows_->Next()) {
      if (!IsComplete(row->cells)) continue;
      skips_.Complete(row->lineNumber);
      return row;
    }
    return nullptr;
  }

  // The row's point, or nullptr when the row gives none.
  const Point* Read(const Row& row, PointKind kind, RunSummary& summary) {
    const std::optional<RowRejection> rejection = reader_.Read(row, kind, point_);
    if (!rejection) return &point_;
    if (!skips_.IsHeading(row)) skips_.Rejected(row, *rejection, summary);
    return nullptr;
  }

 private:
  std::unique_ptr<RowSource> rows_;
  PointReader reader_;
  Point point_;
  SkipCounter skips_;
};

// The run's bytes for an output file.
class FileSink final : public ByteSink {
 public:
  explicit FileSink(OutputFile& file) : file_(file) {}
  void Write(std::string_view bytes) override { file_.Write(bytes); }

 private:
  OutputFile& file_;
};

class Run {
 public:
  Run(const ConversionPaths& paths, RunEvents& events, const ConversionOptions& options)
      : paths_(paths),
        events_(events),
        options_(options),
        reading_{options.encoding, options.decimalSeparator} {}

  void Execute() {
    if (!OpenSource()) return;
    format_ = ExamineSource(*source_, reading_);
    source_->Rewind();
    const Survey survey = SurveyTable();
    if (!survey.anyWaypoint && !survey.anyTrack) {
      // Nothing would be written: nothing is asked, created or replaced.
      events_.NoPoints(paths_.source, survey.summary);
      return;
    }
    const bool needWaypoints = survey.anyWaypoint;
    const bool needTracks = survey.anyTrack;
    if (needWaypoints && !MayReplace(paths_.waypoints)) return;
    if (needTracks && !MayReplace(paths_.tracks)) return;
    if (!OpenOutputs(needWaypoints, needTracks)) return;

    if (waypoints_) {
      waypointSink_.emplace(*waypoints_);
      waypointWriter_ = std::make_unique<OziWaypointWriter>(*waypointSink_);
      waypointWriter_->Begin();
    }
    if (tracks_) {
      trackSink_.emplace(*tracks_);
      trackWriter_ = std::make_unique<OziTrackWriter>(*trackSink_, survey.complete.tracks);
      trackWriter_->Begin();
    }
    source_->Rewind();
    RunSummary summary;
    const Counts complete = WritePoints(summary);
    // A table changed under the run would give files that match neither
    // version of it, or hold no point at all; the old outputs stay.
    if (complete != survey.complete || (waypoints_ && summary.waypointsWritten == 0) ||
        (tracks_ && summary.tracksWritten == 0))
      throw FileError(file_code::kSourceChanged, paths_.source);
    if (waypointWriter_) waypointWriter_->End();
    if (trackWriter_) trackWriter_->End();
    if (waypoints_) waypoints_->Finish();
    if (tracks_) tracks_->Finish();
    {
      const EndingDeferred allOrNone;
      if (waypoints_) waypoints_->Commit();
      if (tracks_) tracks_->Commit();
    }
    source_->Close();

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
    } catch (const FileError&) {
      events_.CannotOpen(paths_.source);
      return false;
    }
  }

  Survey SurveyTable() {
    Survey survey;
    PointPass pass(*source_, format_, reading_);
    while (const Row* row = pass.NextComplete()) {
      const PointKind kind = Classify(row->cells);
      survey.complete.waypoints += kind.waypoint;
      survey.complete.tracks += kind.track;
      // Numbers are read only until each kind has shown a row that gives a
      // point; the writing pass reads them all anyway.
      if (!(kind.waypoint && !survey.anyWaypoint) && !(kind.track && !survey.anyTrack)) continue;
      if (pass.Read(*row, kind, survey.summary)) {
        survey.anyWaypoint |= kind.waypoint;
        survey.anyTrack |= kind.track;
      }
    }
    return survey;
  }

  bool MayReplace(const std::string& path) {
    // A box closed without an answer is no consent to replace a file.
    return !FileExists(path) || events_.MayReplace(path) == Answer::kYes;
  }

  std::unique_ptr<OutputFile> Create(const std::string& path) {
    try {
      return std::make_unique<OutputFile>(path);
    } catch (const FileError&) {
      events_.CannotOpen(path);
      return nullptr;
    }
  }

  bool OpenOutputs(bool needWaypoints, bool needTracks) {
    // An output that would overwrite the open source or the other output of
    // the run is refused before anything is created.
    const PathIdentity source{source_->identity(), {}};
    const auto waypointIdentity = needWaypoints ? IdentifyPath(paths_.waypoints) : std::nullopt;
    const auto trackIdentity = needTracks ? IdentifyPath(paths_.tracks) : std::nullopt;
    if (waypointIdentity && *waypointIdentity == source) {
      events_.CannotOpen(paths_.waypoints);
      return false;
    }
    if (trackIdentity && (*trackIdentity == source || trackIdentity == waypointIdentity)) {
      events_.CannotOpen(paths_.tracks);
      return false;
    }
    if (needWaypoints && !(waypoints_ = Create(paths_.waypoints))) return false;
    if (needTracks && !(tracks_ = Create(paths_.tracks))) return false;
    return true;
  }

  // The second pass; its count of complete lines is compared with the
  // first one's.
  Counts WritePoints(RunSummary& summary) {
    Counts complete;
    PointPass pass(*source_, format_, reading_);
    std::int64_t waypointNumber = 0;
    while (const Row* row = pass.NextComplete()) {
      const PointKind kind = Classify(row->cells);
      complete.waypoints += kind.waypoint;
      complete.tracks += kind.track;
      // Before any cell is read: a rejected row uses up its number.
      if (kind.waypoint) ++waypointNumber;
      const Point* point = pass.Read(*row, kind, summary);
      if (!point) continue;
      // Points for an output the run did not open mean the table changed.
      if (kind.waypoint) Writer(waypointWriter_).Waypoint(*point, waypointNumber);
      if (kind.track) Writer(trackWriter_).TrackPoint(*point);
      summary.waypointsWritten += kind.waypoint;
      summary.tracksWritten += kind.track;
    }
    return complete;
  }

  PointWriter& Writer(const std::unique_ptr<PointWriter>& writer) const {
    if (!writer) throw FileError(file_code::kSourceChanged, paths_.source);
    return *writer;
  }

  const ConversionPaths& paths_;
  RunEvents& events_;
  const ConversionOptions& options_;
  const ReaderOptions reading_;
  std::optional<InputFile> source_;
  SourceFormat format_;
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
