// One complete conversion of a source table into the waypoint and track files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "conversion/file_layer.h"
#include "conversion/ozi_format.h"
#include "conversion/source_record.h"
#include "conversion/table_encoding.h"

namespace tavrinok {

enum class Answer { kYes, kNo, kClosed };

// A complete line whose coordinates do not read, so nothing was written for it.
struct SkippedLine {
  std::int64_t lineNumber = 0;  // 1-based, as the reader cuts lines
  Field cell = kName;           // the first coordinate cell that does not read
  Rejection why = Rejection::kNone;
  std::string text;  // that cell as split, at most kShownCellBytes
};
constexpr std::size_t kShownCellBytes = 40;
constexpr std::size_t kListedSkippedLines = 20;

struct RunSummary {
  std::int64_t waypointsWritten = 0;
  std::int64_t tracksWritten = 0;
  std::int64_t skippedLines = 0;
  std::vector<SkippedLine> firstSkipped;  // the first kListedSkippedLines
};

// The three modal boxes of a run, supplied by the front end.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual void Warning(const std::string& text) = 0;
  virtual Answer Confirmation(const std::string& text) = 0;
  virtual void Information(const std::string& text) = 0;
  // What the run wrote and skipped, just before its closing box (the
  // information, or the warning that no point was found).
  virtual void Finished(const RunSummary&) {}
  // Why a file could not be opened or created, appended to its warning:
  // " (reason)", or nothing.
  virtual std::string ReasonNote(const FileError&) { return {}; }
  // After an answer no: the existing outputs, all left as they were.
  virtual void Kept(const std::vector<std::string>&) {}
};

struct ConversionPaths {
  std::string source;
  std::string waypoints;
  std::string tracks;
};

struct ConversionOptions {
  TableEncoding encoding = TableEncoding::kAuto;
  // The table comes from standard input; `source` is only its name in texts.
  bool sourceIsStandardInput = false;
};

// Outcomes with a planned answer end in one of the boxes; file errors the run
// cannot answer (a read or write error, the source changing under the run,
// memory running out) leave it as FileError, with every output as it was.
void ConvertTable(const ConversionPaths& paths, MessageBoxes& boxes,
                  const ConversionOptions& options = {});

// The program's texts, UTF-8; PATH bytes are inserted as given.
std::string CannotOpenText(const std::string& path);
std::string AlreadyExistsText(const std::string& path);
std::string NoPointsText(const std::string& path);
extern const char* const kReadyText;
// "Пропущены строки: 5, 17, 40 — числа в них не читаются." for a run that
// skipped lines; empty for one that did not.
std::string SkippedLinesNote(const RunSummary& summary);

}  // namespace tavrinok
