#include "conversion/convert_table.h"

#include <memory>
#include <optional>

#include "conversion/file_layer.h"
#include "conversion/line_reader.h"
#include "conversion/ozi_format.h"
#include "conversion/source_record.h"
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

namespace {

struct Counts {
  std::int64_t waypoints = 0;
  std::int64_t tracks = 0;
};

Counts CountPoints(ByteSource& raw, TableEncoding encoding) {
  Counts counts;
  DecodingSource source(raw, encoding);
  LineReader reader(source);
  std::string_view line;
  while (reader.ReadLine(line)) {
    const SourceRecord record = SplitLine(line);
    if (!IsComplete(record)) continue;
    const PointKind kind = Classify(record);
    counts.waypoints += kind.waypoint;
    counts.tracks += kind.track;
  }
  return counts;
}

class Run {
 public:
  Run(const ConversionPaths& paths, MessageBoxes& boxes, const ConversionOptions& options)
      : paths_(paths), boxes_(boxes), options_(options) {}

  void Execute() {
    try {
      source_ = std::make_unique<InputFile>(paths_.source);
    } catch (const FileError&) {
      boxes_.Warning(CannotOpenText(paths_.source));
      return;
    }
    encoding_ = ResolveEncoding(*source_, options_.encoding);
    source_ = std::make_unique<InputFile>(paths_.source);
    counts_ = CountPoints(*source_, encoding_);
    source_.reset();
    source_ = std::make_unique<InputFile>(paths_.source);

    const bool needWaypoints = counts_.waypoints > 0;
    const bool needTracks = counts_.tracks > 0;
    if (needWaypoints && !MayReplace(paths_.waypoints)) return;
    if (needTracks && !MayReplace(paths_.tracks)) return;
    if (!OpenOutputs(needWaypoints, needTracks)) return;

    if (waypoints_) waypoints_->Write(WaypointHeader());
    if (tracks_) tracks_->Write(TrackHeader(counts_.tracks));
    const bool wroteAny = WritePoints();
    if (waypoints_) waypoints_->Close();
    if (tracks_) tracks_->Close();
    source_->Close();

    if (wroteAny)
      boxes_.Information(kReadyText);
    else
      boxes_.Warning(NoPointsText(paths_.source));
  }

 private:
  bool MayReplace(const std::string& path) {
    return !FileExists(path) || boxes_.Confirmation(AlreadyExistsText(path)) != Answer::kNo;
  }

  std::unique_ptr<OutputFile> Create(const std::string& path) {
    try {
      return std::make_unique<OutputFile>(path);
    } catch (const FileError&) {
      boxes_.Warning(CannotOpenText(path));
      return nullptr;
    }
  }

  bool OpenOutputs(bool needWaypoints, bool needTracks) {
    // An output that would overwrite the open source or the other output of
    // the run is refused before anything is created or emptied.
    const PathIdentity source{source_->identity(), {}};
    const auto waypointIdentity = needWaypoints ? IdentifyPath(paths_.waypoints) : std::nullopt;
    const auto trackIdentity = needTracks ? IdentifyPath(paths_.tracks) : std::nullopt;
    if (waypointIdentity && *waypointIdentity == source) {
      boxes_.Warning(CannotOpenText(paths_.waypoints));
      return false;
    }
    if (trackIdentity && (*trackIdentity == source || trackIdentity == waypointIdentity)) {
      boxes_.Warning(CannotOpenText(paths_.tracks));
      return false;
    }
    if (needWaypoints && !(waypoints_ = Create(paths_.waypoints))) return false;
    if (needTracks && !(tracks_ = Create(paths_.tracks))) {
      if (waypoints_) waypoints_->Abandon();
      return false;
    }
    // Only now that every output is ours may existing content go.
    if (waypoints_) waypoints_->Truncate();
    if (tracks_) tracks_->Truncate();
    return true;
  }

  bool WritePoints() {
    DecodingSource decoded(*source_, encoding_);
    LineReader reader(decoded);
    std::string_view line;
    ConvertedRecord converted;
    std::int64_t waypointNumber = 0;
    bool wroteAny = false;
    while (reader.ReadLine(line)) {
      const SourceRecord record = SplitLine(line);
      if (!IsComplete(record)) continue;
      // Narrowed by the counts, so that an unchanged source never writes to an
      // output that was not opened. On a P line the track flag means a T.
      const PointKind kind = Classify(record);
      const bool waypoint = counts_.waypoints > 0 && kind.waypoint;
      const bool track = !kind.waypoint || (counts_.tracks > 0 && kind.track);
      if (waypoint) ++waypointNumber;
      ConvertRecord(record, waypointNumber, {waypoint, track}, converted);
      if (converted.rejected) continue;
      if (waypoint) waypoints_->Write(converted.waypointLine);
      if (track) Track().Write(converted.trackLine);
      wroteAny = true;
    }
    return wroteAny;
  }

  // The source may have grown a track line since the counting pass.
  OutputFile& Track() {
    if (!tracks_) throw FileError(file_code::kNotOpen);
    return *tracks_;
  }

  const ConversionPaths& paths_;
  MessageBoxes& boxes_;
  const ConversionOptions& options_;
  TableEncoding encoding_ = TableEncoding::kWindows1251;
  std::unique_ptr<InputFile> source_;
  std::unique_ptr<OutputFile> waypoints_;
  std::unique_ptr<OutputFile> tracks_;
  Counts counts_;
};

}  // namespace

void ConvertTable(const ConversionPaths& paths, MessageBoxes& boxes,
                  const ConversionOptions& options) {
  Run(paths, boxes, options).Execute();
}

}  // namespace tavrinok
