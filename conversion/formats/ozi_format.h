// The OziExplorer waypoint (1.1) and track point (2.1) text formats as this
// program writes them. Every line includes its CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/formats/point_writer.h"

namespace tavrinok {

std::string_view WaypointHeader();
std::string TrackHeader(std::int64_t trackCount);

// Texts are narrowed to Windows-1251, the code page the files are read in,
// before the formats' byte rules apply.
class OziWaypointWriter final : public PointWriter {
 public:
  explicit OziWaypointWriter(ByteSink& sink) : sink_(sink) {}
  void Begin() override;
  void End() override {}
  void Waypoint(const Point& point, std::int64_t number) override;

 private:
  ByteSink& sink_;
  std::string name_;
  std::string description_;
  std::string unquoted_;
};

class OziTrackWriter final : public PointWriter {
 public:
  // `trackCount` goes into the header: the complete track lines counted.
  OziTrackWriter(ByteSink& sink, std::int64_t trackCount) : sink_(sink), trackCount_(trackCount) {}
  void Begin() override;
  void End() override {}
  void TrackPoint(const Point& point) override;

 private:
  ByteSink& sink_;
  std::int64_t trackCount_;
};

}  // namespace tavrinok
