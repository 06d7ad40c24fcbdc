// GPX 1.1: waypoints as <wpt>, the track as one <trk> with one <trkseg>.
#pragma once

#include <string>

#include "conversion/formats/point_writer.h"

namespace tavrinok {

class GpxWriter final : public PointWriter {
 public:
  // `trackName` (UTF-8) names the track.
  GpxWriter(ByteSink& sink, std::string trackName)
      : sink_(sink), trackName_(std::move(trackName)) {}
  void Begin() override;
  void End() override;
  // Waypoints come before the track, as the schema orders them.
  void Waypoint(const Point& point, std::int64_t number) override;
  void TrackPoint(const Point& point) override;

 private:
  ByteSink& sink_;
  std::string trackName_;
  std::string buffer_;
  bool inTrack_ = false;
};

}  // namespace tavrinok
