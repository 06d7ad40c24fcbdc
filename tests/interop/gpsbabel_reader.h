// Reads the files this program writes back through gpsbabel, an OziExplorer
// reader written by others, so that the tests do not check our output with our
// own idea of the format.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavrinok::interop {

struct ReadBackPoint {
  std::string name;     // empty for track points
  double latitude = 0;  // decimal degrees
  double longitude = 0;
  std::optional<double> metres;  // gpsbabel's metres, one decimal; none when unknown
  std::string description;       // UTF-8
  // GDAL only: the GPX <sym>, and the GPX <type> or the KML folder a
  // waypoint's category puts it in.
  std::string symbol;
  std::string category;
};

// Where the tests expect gpsbabel; empty when it was not found at configure time.
std::string GpsbabelPath();

// The waypoints of a .wpt file, or the track points of a .plt file. Throws
// std::runtime_error when gpsbabel fails.
std::vector<ReadBackPoint> ReadWaypoints(const std::string& path);
std::vector<ReadBackPoint> ReadTrack(const std::string& path);
// The waypoints, or the track points, of a GPX ("gpx") or KML ("kml") file.
std::vector<ReadBackPoint> ReadXml(const std::string& format, const std::string& path, bool track);

}  // namespace tavrinok::interop
