// KML 2.2: one Document, a Placemark with a Point for each waypoint and one
// Placemark with a LineString for the track.
#pragma once

#include <string>

#include "conversion/formats/point_writer.h"

namespace tavrinok {

class KmlWriter final : public PointWriter {
 public:
  // `name` (UTF-8) names the document and the track.
  KmlWriter(ByteSink& sink, std::string name) : sink_(sink), name_(std::move(name)) {}
  void Begin() override;
  void End() override;
  // Waypoints come before the track, whose coordinates are one list.
  void Waypoint(const Point& point, std::int64_t number) override;
  void TrackPoint(const Point& point) override;

 private:
  ByteSink& sink_;
  std::string name_;
  std::string buffer_;
  bool inTrack_ = false;
};

}  // namespace tavrinok
