/*
 * Reads a GPX or KML file back through GDAL's ogrinfo. Features runs ogrinfo into a listing file
 * beside the input, gathers each OGRFeature's layer, fields and ISO WKT geometry, then deletes the
 * listing. Coordinates turns one feature's WKT into points. ReadWithGdal keeps the features of the
 * wanted layers and puts their fields on those points.
 */
#include "gdal_reader.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tavrinok::interop {
namespace {

struct Feature {
  std::string layer;
  std::string name;
  std::string description;
  std::string elevation;  // a GPX point's field
  std::string symbol;     // a GPX waypoint's
  std::string type;
  bool absolute = false;  // a KML geometry drawn at its heights
  std::string geometry;   // ISO WKT
};

// "  name (String) = value": the value of that field, or nothing.
bool FieldValue(const std::string& line, const char* field, std::string& value) {
  const std::string start = std::string("  ") + field + " (";
  // This is a prefix test, and the value is everything after the first ") = ", so "  ele (Real) =
  // 12.5" gives "12.5" for "ele".
  if (line.rfind(start, 0) != 0) return false;
  const std::size_t equals = line.find(") = ");
  if (equals == std::string::npos) return false;
  value = line.substr(equals + 4);
  return true;
}

std::vector<Feature> Features(const std::string& path) {
  const std::string listing = path + ".ogrinfo";
  const std::string command =
      "ogrinfo -ro -q -al -geom=ISO_WKT '" + path + "' > '" + listing + "' 2>&1";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("ogrinfo failed: " + command);
  std::ifstream in(listing);
  std::vector<Feature> features;
  std::string layer;
  std::string mode;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Layer name: ", 0) == 0) layer = line.substr(12);
    if (line.rfind("OGRFeature(", 0) == 0) {
      features.emplace_back();
      features.back().layer = layer;
    }
    // Lines before the first feature, such as a layer's header, belong to no feature.
    if (features.empty()) continue;
    Feature& f = features.back();
    // The || chain stops at the first match, so each line fills one field at most.
    FieldValue(line, "name", f.name) || FieldValue(line, "Name", f.name) ||
        FieldValue(line, "desc", f.description) || FieldValue(line, "description", f.description) ||
        FieldValue(line, "ele", f.elevation) || FieldValue(line, "sym", f.symbol) ||
        FieldValue(line, "type", f.type);
    if (FieldValue(line, "altitudeMode", mode)) f.absolute = mode == "absolute";
    // Geometry lines are indented two spaces, which substr(2) drops; a feature with any other
    // geometry type keeps an empty geometry and is skipped later.
    for (const char* type : {"  POINT", "  LINESTRING", "  MULTILINESTRING"})
      if (line.rfind(type, 0) == 0) f.geometry = line.substr(2);
  }
  std::filesystem::remove(listing);
  return features;
}

// The coordinates of a POINT, LINESTRING or MULTILINESTRING, each piece of
// a multi-line after the first without the point it starts with.
std::vector<ReadBackPoint> Coordinates(const Feature& f) {
  const std::size_t open = f.geometry.find('(');
  // Only the text before the first "(" is searched, so "LINESTRING Z (" sets z.
  const bool z = f.geometry.substr(0, open).find(" Z") != std::string::npos;
  std::vector<ReadBackPoint> points;
  std::string text = f.geometry.substr(open);
  bool pieceStart = true;
  bool firstPiece = true;
  std::string tuple;
  const auto take = [&] {
    // The empty text between ")" and "," holds no digits and yields no point.
    if (tuple.find_first_of("0123456789") == std::string::npos) return;
    std::istringstream numbers(tuple);
    ReadBackPoint p;
    numbers >> p.longitude >> p.latitude;
    double metres = 0;
    if (z && numbers >> metres && f.absolute) p.metres = metres;
    // For example, "((1 2,3 4),(3 4,5 6))" gives (1 2), (3 4), (5 6), because the second piece's
    // first point repeats the first piece's last and is dropped.
    if (!(pieceStart && !firstPiece)) points.push_back(p);
    pieceStart = false;
    tuple.clear();
  };
  for (const char c : text) {
    if (c == ',' || c == ')') {
      take();
      // This is needed when take returned early on a tuple without digits, which it then leaves
      // uncleared.
      tuple.clear();
      // The !pieceStart guard keeps a multi-line's closing "))" from counting as a further piece.
      if (c == ')' && !pieceStart) {
        pieceStart = true;
        firstPiece = false;
      }
    } else if (c != '(') {
      tuple += c;
    }
  }
  return points;
}

}  // namespace

bool HaveOgrinfo() {
  return std::system("ogrinfo --version > /dev/null 2>&1") == 0;
}

std::vector<ReadBackPoint> ReadWithGdal(const std::string& path, bool track) {
  const bool gpx = path.ends_with(".gpx");
  std::vector<ReadBackPoint> points;
  for (const Feature& f : Features(path)) {
    // GPX: the layers of the format; KML: the folders, named as written,
    // each category's folder a layer of its own.
    const bool wanted = gpx     ? f.layer == (track ? "track_points" : "waypoints")
                        : track ? f.layer == "Трек"
                                : f.layer != "Трек";
    if (!wanted || f.geometry.empty()) continue;
    for (ReadBackPoint p : Coordinates(f)) {
      // For GPX the ele field sets the height, and std::stod throws on a value that is not a
      // number.
      if (gpx && !f.elevation.empty()) p.metres = std::stod(f.elevation);
      if (!track) {
        p.name = f.name;
        p.description = f.description;
        p.symbol = f.symbol;
        // The layer named "Точки" gives an empty category, and every other KML layer's name
        // becomes the category.
        p.category = gpx ? f.type : f.layer == "Точки" ? "" : f.layer;
      }
      points.push_back(p);
    }
  }
  return points;
}

}  // namespace tavrinok::interop
