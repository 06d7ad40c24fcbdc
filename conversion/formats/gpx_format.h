// GPX 1.1: the table's name and the points' bounds as <metadata>, waypoints
// as <wpt>, the track as one <trk> with one <trkseg>.
#pragma once

#include <string>

#include "conversion/formats/point_writer.h"
#include "conversion/formats/xml_text.h"

namespace tavrinok {

class GpxWriter final : public PointWriter {
 public:
  // `name` (UTF-8) names the file and the track; `bounds` are those of the
  // points the file will hold, known before the first is written.
  GpxWriter(ByteSink& sink, std::string name, const Bounds& bounds)
      : sink_(sink), name_(std::move(name)), bounds_(bounds) {}
  void Begin() override;
  void End() override;
  // Waypoints come before the track, as the schema orders them.
  void Waypoint(const Point& point, std::int64_t number) override;
  void TrackPoint(const Point& point) override;

 private:
  ByteSink& sink_;
  std::string name_;
  Bounds bounds_;
  std::string buffer_;
  std::string unquoted_;
  bool inTrack_ = false;
};

}  // namespace tavrinok
