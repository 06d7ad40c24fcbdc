/*
 * Writes KML to a ByteSink. Begin writes the document's name and its styles, with one style per
 * category. Waypoints go into one folder, with category folders nested inside it and opened as the
 * category changes. The track becomes one Placemark holding a LineString, or a MultiGeometry of
 * several LineStrings when track_.points exceeds kLineStringPoints. Each track line is held back
 * one call in last_: the second point decides how the track is written, and each new piece starts
 * by repeating the previous point. CloseFolder ends whatever folder is open before another kind
 * begins.
 */
#include "conversion/formats/kml_format.h"

#include <iterator>
#include <string>

#include "conversion/formats/xml_text.h"

namespace tavrinok {
namespace {

// KML colours are aabbggrr: an orange for the pins, a red for the track,
// both seen on maps and on imagery.
constexpr const char* kStyles =
    "  <Style id=\"waypoint\"><IconStyle><color>ff00a5ff</color></IconStyle></Style>\n"
    "  <Style id=\"track\"><IconStyle><color>ff0000ff</color></IconStyle>"
    "<LineStyle><color>ff0000ff</color><width>3</width></LineStyle></Style>\n";

// A height in the table is above sea level, as the GPX <ele> and the Ozi
// altitude are; a point without one lies on the ground.
constexpr const char* kAbsolute = "<altitudeMode>absolute</altitudeMode>";
// Used when any track point lacks a height; tessellation makes the line follow the terrain.
constexpr const char* kOnTheGround =
    "<tessellate>1</tessellate><altitudeMode>clampToGround</altitudeMode>";

// The categories' pins, told apart on maps and on imagery; more categories
// than colours share them in turn.
constexpr const char* kCategoryColours[] = {"ffff0000", "ff00b000", "ffff00ff", "ff00ffff",
                                            "ffffff00", "ff800080", "ff0080ff", "ff804000",
                                            "ff008080", "ff8080ff"};

// Categories are numbered from 1, so category 3 gets the style id "category3".
void AppendCategoryId(std::string& out, std::size_t category) {
  out += "category";
  out += std::to_string(category);
}

constexpr const char* kTrackStart = "  <Folder><name>Трек</name>\n  <Placemark>";

// lon,lat and, when given, the altitude in metres.
void AppendTuple(std::string& out, const Point& point) {
  AppendLongitude(out, point.longitude);
  out += ',';
  AppendLatitude(out, point.latitude);
  if (point.millimetres) {
    out += ',';
    AppendAltitude(out, *point.millimetres);
  }
}

void AppendName(std::string& out, const std::string& name) {
  AppendElement(out, "name", name, TextEncoding::kUtf8);
}

}  // namespace

void KmlWriter::Begin() {
  buffer_ =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
      "<Document>\n  ";
  AppendName(buffer_, name_);
  buffer_ += '\n';
  buffer_ += kStyles;
  const auto& all = categories_.All();
  // Style numbers 1 to size match the numbers categories_.Of gives, and the colours repeat: the
  // eleventh category takes the first colour again, since (11 - 1) % 10 = 0.
  for (std::size_t n = 1; n <= all.size(); ++n) {
    buffer_ += "  <Style id=\"";
    AppendCategoryId(buffer_, n);
    buffer_ += "\"><IconStyle><color>";
    buffer_ += kCategoryColours[(n - 1) % std::size(kCategoryColours)];
    buffer_ += "</color></IconStyle></Style>\n";
  }
  sink_.Write(buffer_);
}

// The category folder is nested inside the points folder, so it must be closed first.
void KmlWriter::CloseFolder() {
  if (category_ != Categories::kNone) sink_.Write("  </Folder>\n");
  category_ = Categories::kNone;
  if (folder_ != Folder::kNone) sink_.Write("  </Folder>\n");
  folder_ = Folder::kNone;
}

void KmlWriter::Waypoint(const Point& point, std::int64_t) {
  buffer_.clear();
  if (folder_ != Folder::kPoints) {
    CloseFolder();
    folder_ = Folder::kPoints;
    buffer_ = "  <Folder><name>Точки</name>\n";
  }
  const std::size_t category = categories_.Of(point);
  // A category folder opens only when the category changes, so waypoints are grouped only as far
  // as they arrive in order; going back to an earlier category opens a second folder for it.
  if (category != category_) {
    if (category_ != Categories::kNone) buffer_ += "  </Folder>\n";
    category_ = category;
    if (category != Categories::kNone) {
      // The index is category - 1, because the numbers Of gives start at 1.
      const Category& c = categories_.All()[category - 1];
      buffer_ += "  <Folder>";
      AppendElement(buffer_, "name", c.text, c.encoding);
      buffer_ += '\n';
    }
  }
  buffer_ += "  <Placemark>";
  WriteCellElement(sink_, buffer_, "name", point.name, point.encoding, unquoted_);
  WriteCellElement(sink_, buffer_, "description", point.description, point.encoding, unquoted_);
  buffer_ += "<styleUrl>#";
  if (category == Categories::kNone)
    buffer_ += "waypoint";
  else
    AppendCategoryId(buffer_, category);
  buffer_ += "</styleUrl><Point>";
  if (point.millimetres) buffer_ += kAbsolute;
  buffer_ += "<coordinates>";
  AppendTuple(buffer_, point);
  buffer_ += "</coordinates></Point></Placemark>\n";
  sink_.Write(buffer_);
}

void KmlWriter::OpenLine() {
  buffer_ += "<LineString>";
  // Heights are absolute only when every track point has one; otherwise the whole line is clamped
  // to the ground.
  buffer_ += track_.someWithAltitude && !track_.someWithout ? kAbsolute : kOnTheGround;
  buffer_ += "<coordinates>\n";
}

void KmlWriter::TrackPoint(const Point& point) {
  line_ = "    ";
  AppendTuple(line_, point);
  line_ += '\n';
  // The first point is only kept: whether it becomes a line or a lone Point is not known until a
  // second one comes.
  if (++trackPoints_ == 1) {
    CloseFolder();
    folder_ = Folder::kTrack;
    lastHasAltitude_ = point.millimetres.has_value();
    last_.swap(line_);
    return;
  }
  buffer_.clear();
  if (trackPoints_ == 2) {
    buffer_ = kTrackStart;
    AppendName(buffer_, name_);
    buffer_ += "<styleUrl>#track</styleUrl>";
    // Whether the track is split is decided once, from the total number of track points known in
    // advance.
    pieces_ = track_.points > kLineStringPoints;
    if (pieces_) buffer_ += "<MultiGeometry>";
    OpenLine();
  } else if (pieces_ && piecePoints_ == kLineStringPoints) {
    buffer_ = "  </coordinates></LineString>";
    OpenLine();
  }
  if (!buffer_.empty()) {
    buffer_ += last_;
    // The repeated point starts the new piece at 1; adding line_ makes it 2.
    piecePoints_ = 1;
    sink_.Write(buffer_);
  }
  sink_.Write(line_);
  ++piecePoints_;
  last_.swap(line_);
}

void KmlWriter::End() {
  if (trackPoints_ == 1) {
    // KML has no line of one point: a Point named after the track.
    buffer_ = kTrackStart;
    AppendName(buffer_, name_);
    buffer_ += "<styleUrl>#track</styleUrl><Point>";
    if (lastHasAltitude_) buffer_ += kAbsolute;
    buffer_ += "<coordinates>";
    // last_ is four spaces, the tuple and a newline; skipping 4 bytes and dropping 5 in total
    // leaves only the tuple.
    buffer_.append(last_, 4, last_.size() - 5);
    buffer_ += "</coordinates></Point></Placemark>\n";
    sink_.Write(buffer_);
  } else if (trackPoints_ > 1) {
    sink_.Write(pieces_ ? "  </coordinates></LineString></MultiGeometry></Placemark>\n"
                        : "  </coordinates></LineString></Placemark>\n");
  }
  // This closes the track folder, or the points folder when there was no track.
  CloseFolder();
  sink_.Write("</Document>\n</kml>\n");
}

}  // namespace tavrinok
