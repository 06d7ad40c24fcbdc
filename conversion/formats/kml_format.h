// KML 2.2: one Document with a shared style for the pins, one for each
// category of them and one for the track, a Folder «Точки» with a Placemark
// for each waypoint (those of a category in a Folder of its own) and a
// Folder «Трек» with the track's Placemark.
#pragma once

#include <cstdint>
#include <string>

#include "conversion/formats/point_writer.h"
#include "conversion/points/categories.h"

namespace tavrinok {

// What the first pass found of the track, which its opening tags must say.
struct TrackShape {
  std::int64_t points = 0;  // at most this many
  bool someWithAltitude = false;
  bool someWithout = false;
};

// The most points in one LineString: a longer track is cut into pieces of
// a MultiGeometry, each starting where the one before ends, so that no
// coordinates text nears the 10 MB that libxml2 readers refuse.
constexpr std::int64_t kLineStringPoints = 100000;

class KmlWriter final : public PointWriter {
 public:
  // `name` (UTF-8) names the document and the track; `categories` are
  // those of all the waypoints, which come a category at a time.
  KmlWriter(ByteSink& sink, std::string name, const TrackShape& track, const Categories& categories)
      : sink_(sink), name_(std::move(name)), track_(track), categories_(categories) {}
  void Begin() override;
  void End() override;
  // Waypoints come before the track.
  void Waypoint(const Point& point, std::int64_t number) override;
  void TrackPoint(const Point& point) override;

 private:
  void OpenLine();
  void CloseFolder();

  ByteSink& sink_;
  std::string name_;
  TrackShape track_;
  const Categories& categories_;
  std::size_t category_ = Categories::kNone;  // whose Folder is open
  std::string buffer_;
  std::string unquoted_;
  // The last track point's coordinates line, held back: a track of one
  // point is written as a Point, and a piece starts with the last point of
  // the one before.
  std::string last_;
  std::string line_;
  bool lastHasAltitude_ = false;
  bool pieces_ = false;  // the track is a MultiGeometry
  std::int64_t trackPoints_ = 0;
  std::int64_t piecePoints_ = 0;
  enum class Folder { kNone, kPoints, kTrack } folder_ = Folder::kNone;
};

}  // namespace tavrinok
