// Reads GPX and KML files back through GDAL's ogrinfo (Debian's gdal-bin),
// a second reader written by others beside gpsbabel.
#pragma once

#include <string>
#include <vector>

#include "gpsbabel_reader.h"

namespace tavrinok::interop {

// Whether ogrinfo can be run.
bool HaveOgrinfo();

// The waypoints, or the track points, of a .gpx or .kml file as GDAL reads
// them: a KML track's pieces joined where they meet, and a KML feature
// that is not drawn at its heights (clamped to the ground) without any.
// KML waypoints come folder by folder, those in no category's first.
// Throws std::runtime_error when ogrinfo fails.
std::vector<ReadBackPoint> ReadWithGdal(const std::string& path, bool track);

}  // namespace tavrinok::interop
