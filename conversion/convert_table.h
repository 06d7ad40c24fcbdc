// One complete conversion of a source table into the waypoint and track files.
#pragma once

#include <string>

#include "conversion/table_encoding.h"

namespace tavrinok {

enum class Answer { kYes, kNo, kClosed };

// The three modal boxes of a run, supplied by the front end.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual void Warning(const std::string& text) = 0;
  virtual Answer Confirmation(const std::string& text) = 0;
  virtual void Information(const std::string& text) = 0;
};

struct ConversionPaths {
  std::string source;
  std::string waypoints;
  std::string tracks;
};

struct ConversionOptions {
  TableEncoding encoding = TableEncoding::kAuto;
};

// Outcomes with a planned answer end in one of the boxes; file errors the run
// cannot answer (a failed re-open, read or write) leave it as FileError.
void ConvertTable(const ConversionPaths& paths, MessageBoxes& boxes,
                  const ConversionOptions& options = {});

// The program's texts, UTF-8; PATH bytes are inserted as given.
std::string CannotOpenText(const std::string& path);
std::string AlreadyExistsText(const std::string& path);
std::string NoPointsText(const std::string& path);
extern const char* const kReadyText;

}  // namespace tavrinok
