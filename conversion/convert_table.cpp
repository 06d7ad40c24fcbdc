#include "conversion/convert_table.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "conversion/file_layer.h"
#include "conversion/line_reader.h"
#include "conversion/table_encoding.h"

namespace tavrinok {

const char* const kReadyText = "Данные для загрузки в OziExplorer готовы!";

std::string CannotOpenText(const std::string& path) {
  return "Файл " + path + " открыть не удалось!";
}
std::string AlreadyExistsText(const std::string& path) {
  return "Файл " + path + " уже существует! Продолжить?";
}
std::string NoPointsText(const std::string& path) {
  return "В файле " + path + " не найдено ни одной точки!";
}

std::string SkippedLinesNote(const RunSummary& summary) {
  constexpr std::size_t kListedInBox = 10;
  if (summary.skippedLines == 0) return {};
  std::string note = "Пропущены строки: ";
  const std::size_t listed = std::min(summary.firstSkipped.size(), kListedInBox);
  for (std::size_t i = 0; i < listed; ++i)
    note += (i > 0 ? ", " : "") + std::to_string(summary.firstSkipped[i].lineNumber);
  const auto more = summary.skippedLines - static_cast<std::int64_t>(listed);
  if (more > 0) note += " и ещё " + std::to_string(more);
  return note + " — числа в них не читаются.";
}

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

// A spreadsheet's heading row: no digit in any coordinate cell.
bool IsHeading(const SourceRecord& record) {
  for (const Field cell : {kLatDegrees, kLatMinutes, kLonDegrees, kLonMinutes})
    if (std::any_of(record[cell].begin(), record[cell].end(),
                    [](char c) { return c >= '0' && c <= '9'; }))
      return false;
  return true;
}

// Notes the complete lines that convert to nothing, but for a heading.
class SkipCounter {
 public:
  void Rejected(std::int64_t lineNumber, const SourceRecord& record,
                const ConvertedRecord& converted, RunSummary& summary) {
    if (IsFirstComplete(lineNumber) && IsHeading(record)) return;
    ++summary.skippedLines;
    if (summary.firstSkipped.size() == kListedSkippedLines) return;
    const std::string_view cell = record[converted.rejectedCell];
    summary.firstSkipped.push_back({lineNumber, converted.rejectedCell, converted.why,
                                    std::string(cell.substr(0, kShownCellBytes))});
  }
  void Complete(std::int64_t lineNumber) {
    if (firstComplete_ == 0) firstComplete_ = lineNumber;
  }

 private:
  bool IsFirstComplete(std::int64_t lineNumber) const { return lineNumber == firstComplete_; }
  std::int64_t firstComplete_ = 0;
};

Survey SurveyTable(ByteSource& raw, TableEncoding encoding) {
  Survey survey;
  DecodingSource source(raw, encoding);
  LineReader reader(source);
  std::string_view line;
  ConvertedRecord converted;
  SkipCounter skips;
  for (std::int64_t lineNumber = 1; reader.ReadLine(line); ++lineNumber) {
    const SourceRecord record = SplitLine(line);
    if (!IsComplete(record)) continue;
    skips.Complete(lineNumber);
    const PointKind kind = Classify(record);
    survey.complete.waypoints += kind.waypoint;
    survey.complete.tracks += kind.track;
    // Numbers are read only until each kind has shown one line that
    // converts; the writing pass reads them all anyway.
    if (!(kind.waypoint && !survey.anyWaypoint) && !(kind.track && !survey.anyTrack)) continue;
    ConvertRecord(record, 0, {}, converted);
    if (converted.rejected) {
      skips.Rejected(lineNumber, record, converted, survey.summary);
    } else {
      survey.anyWaypoint |= kind.waypoint;
      survey.anyTrack |= kind.track;
    }
  }
  return survey;
}

class Run {
 public:
  Run(const ConversionPaths& paths, MessageBoxes& boxes) : paths_(paths), boxes_(boxes) {}

  void Execute(const ConversionOptions& options) {
    if (!OpenSource(options)) return;
    encoding_ = ResolveEncoding(*source_, options.encoding);
    source_->Rewind();
    const Survey survey = SurveyTable(*source_, encoding_);
    if (!survey.anyWaypoint && !survey.anyTrack) {
      // Nothing would be written: nothing is asked, created or replaced.
      boxes_.Finished(survey.summary);
      boxes_.Warning(NoPointsText(paths_.source));
      return;
    }
    const bool needWaypoints = survey.anyWaypoint;
    const bool needTracks = survey.anyTrack;
    if (needWaypoints) outputPaths_.push_back(paths_.waypoints);
    if (needTracks) outputPaths_.push_back(paths_.tracks);
    if (needWaypoints && !MayReplace(paths_.waypoints)) return;
    if (needTracks && !MayReplace(paths_.tracks)) return;
    if (!OpenOutputs(needWaypoints, needTracks, options)) return;

    if (waypoints_) waypoints_->Write(WaypointHeader());
    if (tracks_) tracks_->Write(TrackHeader(survey.complete.tracks));
    source_->Rewind();
    RunSummary summary;
    const Counts complete = WritePoints(summary);
    // A table changed under the run would give files that match neither
    // version of it, or hold no point at all; the old outputs stay.
    if (complete != survey.complete || (waypoints_ && summary.waypointsWritten == 0) ||
        (tracks_ && summary.tracksWritten == 0))
      throw FileError(file_code::kSourceChanged, paths_.source);
    if (waypoints_) waypoints_->Finish();
    if (tracks_) tracks_->Finish();
    std::vector<OutputFile*> outputs;
    for (const auto& output : {waypoints_.get(), tracks_.get()})
      if (output) outputs.push_back(output);
    const auto askAgain = [this](const std::string& path) { return MayReplace(path); };
    if (!CommitOutputs(outputs, askAgain)) return;
    source_->Close();

    boxes_.Finished(summary);
    boxes_.Information(kReadyText);
  }

 private:
  bool OpenSource(const ConversionOptions& options) {
    if (options.sourceIsStandardInput) {
      source_.emplace(InputFile::CopyOfStandardInput());
      return true;
    }
    try {
      source_.emplace(paths_.source);
      return true;
    } catch (const FileError& error) {
      CannotOpen(paths_.source, error);
      return false;
    }
  }

  void CannotOpen(const std::string& path, const FileError& error) {
    boxes_.Warning(CannotOpenText(path) + boxes_.ReasonNote(error));
  }

  bool MayReplace(const std::string& path) {
    // A box closed without an answer is no consent to replace a file.
    if (!FileExists(path) || boxes_.Confirmation(AlreadyExistsText(path)) == Answer::kYes)
      return true;
    std::vector<std::string> kept;
    for (const std::string& output : outputPaths_)
      if (FileExists(output)) kept.push_back(output);
    boxes_.Kept(kept);
    return false;
  }

  std::unique_ptr<OutputFile> Create(const std::string& path) {
    try {
      return std::make_unique<OutputFile>(path);
    } catch (const FileError& error) {
      CannotOpen(path, error);
      return nullptr;
    }
  }

  bool OpenOutputs(bool needWaypoints, bool needTracks, const ConversionOptions& options) {
    // An output that would overwrite the open source or the other output of
    // the run is refused before anything is created.
    const PathIdentity source{source_->identity(), {}};
    const auto isSource = [&](const std::string& path) {
      const auto identity = IdentifyPath(path);
      return (identity && *identity == source) ||
             (!options.sourceIsStandardInput && NameOneFile(path, paths_.source));
    };
    const FileError sameFile(file_code::kSameFile);
    if (needWaypoints && isSource(paths_.waypoints)) {
      CannotOpen(paths_.waypoints, sameFile);
      return false;
    }
    if (needTracks && (isSource(paths_.tracks) ||
                       (needWaypoints && NameOneFile(paths_.tracks, paths_.waypoints)))) {
      CannotOpen(paths_.tracks, sameFile);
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
    DecodingSource decoded(*source_, encoding_);
    LineReader reader(decoded);
    std::string_view line;
    ConvertedRecord converted;
    SkipCounter skips;
    std::int64_t waypointNumber = 0;
    for (std::int64_t lineNumber = 1; reader.ReadLine(line); ++lineNumber) {
      const SourceRecord record = SplitLine(line);
      if (!IsComplete(record)) continue;
      skips.Complete(lineNumber);
      const PointKind kind = Classify(record);
      complete.waypoints += kind.waypoint;
      complete.tracks += kind.track;
      if (kind.waypoint) ++waypointNumber;
      ConvertRecord(record, waypointNumber,
                    {kind.waypoint && waypoints_ != nullptr, kind.track && tracks_ != nullptr},
                    converted);
      if (converted.rejected) {
        skips.Rejected(lineNumber, record, converted, summary);
        continue;
      }
      // Lines for an output the run did not open mean the table changed.
      if (kind.waypoint) Output(waypoints_).Write(converted.waypointLine);
      if (kind.track) Output(tracks_).Write(converted.trackLine);
      summary.waypointsWritten += kind.waypoint;
      summary.tracksWritten += kind.track;
    }
    return complete;
  }

  OutputFile& Output(const std::unique_ptr<OutputFile>& file) const {
    if (!file) throw FileError(file_code::kSourceChanged, paths_.source);
    return *file;
  }

  const ConversionPaths& paths_;
  MessageBoxes& boxes_;
  std::optional<InputFile> source_;
  TableEncoding encoding_ = TableEncoding::kWindows1251;
  std::unique_ptr<OutputFile> waypoints_;
  std::unique_ptr<OutputFile> tracks_;
  std::vector<std::string> outputPaths_;  // the outputs this run writes
};

}  // namespace

void ConvertTable(const ConversionPaths& paths, MessageBoxes& boxes,
                  const ConversionOptions& options) {
  try {
    Run(paths, boxes).Execute(options);
  } catch (const std::bad_alloc&) {
    // The run's memory and temporary files are gone by now.
    throw FileError(file_code::kOutOfMemory, paths.source);
  }
}

}  // namespace tavrinok
