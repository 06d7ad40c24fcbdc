#include "conversion/formats/kml_format.h"

#include "conversion/formats/xml_text.h"

namespace tavrinok {
namespace {

// lon,lat and, when given, the altitude in metres.
void AppendTuple(std::string& out, const Point& point) {
  AppendLongitude(out, point.longitude);
  out += ',';
  AppendLatitude(out, point.latitude);
  if (point.metres) {
    out += ',';
    AppendNumber(out, *point.metres);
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
  sink_.Write(buffer_);
}

void KmlWriter::Waypoint(const Point& point, std::int64_t) {
  buffer_ = "  <Placemark>";
  WriteElement(sink_, buffer_, "name", point.name, point.encoding);
  WriteElement(sink_, buffer_, "description", UnquotedDescription(point.description),
               point.encoding, true);
  buffer_ += "<Point>";
  if (point.metres) buffer_ += "<altitudeMode>relativeToGround</altitudeMode>";
  buffer_ += "<coordinates>";
  AppendTuple(buffer_, point);
  buffer_ += "</coordinates></Point></Placemark>\n";
  sink_.Write(buffer_);
}

void KmlWriter::TrackPoint(const Point& point) {
  buffer_.clear();
  if (!inTrack_) {
    inTrack_ = true;
    // A point without an altitude then lies on the ground, as by default.
    buffer_ += "  <Placemark>";
    AppendName(buffer_, name_);
    buffer_ +=
        "<LineString><altitudeMode>relativeToGround</altitudeMode>"
        "<coordinates>\n";
  }
  buffer_ += "    ";
  AppendTuple(buffer_, point);
  buffer_ += '\n';
  sink_.Write(buffer_);
}

void KmlWriter::End() {
  if (inTrack_) sink_.Write("  </coordinates></LineString></Placemark>\n");
  sink_.Write("</Document>\n</kml>\n");
}

}  // namespace tavrinok
