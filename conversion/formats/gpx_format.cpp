#include "conversion/formats/gpx_format.h"

#include "tavrinok_version.h"

namespace tavrinok {
namespace {

void AppendPosition(std::string& out, const Point& point) {
  out += " lat=\"";
  AppendLatitude(out, point.latitude);
  out += "\" lon=\"";
  AppendLongitude(out, point.longitude);
  out += '"';
}

void AppendElevation(std::string& out, const Point& point) {
  if (!point.millimetres) return;
  out += "<ele>";
  AppendAltitude(out, *point.millimetres);
  out += "</ele>";
}

void AppendBound(std::string& out, const char* name, std::int64_t microdegrees) {
  out += name;
  out += "=\"";
  AppendDegrees(out, microdegrees);
  out += '"';
}

}  // namespace

void GpxWriter::Begin() {
  // No time stamp: the same table always gives the same bytes.
  buffer_ =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<gpx version=\"1.1\" creator=\"Tavrinok " TAVRINOK_VERSION
      "\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
      "http://www.topografix.com/GPX/1/1/gpx.xsd\">\n"
      "  <metadata>";
  AppendElement(buffer_, "name", name_, TextEncoding::kUtf8);
  if (!bounds_.empty) {
    buffer_ += "<bounds";
    AppendBound(buffer_, " minlat", bounds_.minLatitude);
    AppendBound(buffer_, " minlon", bounds_.minLongitude);
    AppendBound(buffer_, " maxlat", bounds_.maxLatitude);
    AppendBound(buffer_, " maxlon", bounds_.maxLongitude);
    buffer_ += "/>";
  }
  buffer_ += "</metadata>\n";
  sink_.Write(buffer_);
}

void GpxWriter::Waypoint(const Point& point, std::int64_t) {
  buffer_ = "  <wpt";
  AppendPosition(buffer_, point);
  buffer_ += '>';
  AppendElevation(buffer_, point);
  WriteCellElement(sink_, buffer_, "name", point.name, point.encoding, unquoted_);
  WriteCellElement(sink_, buffer_, "desc", point.description, point.encoding, unquoted_);
  WriteCellElement(sink_, buffer_, "sym", point.symbol, point.encoding, unquoted_);
  // OsmAnd groups the waypoints by their type.
  WriteCellElement(sink_, buffer_, "type", point.category, point.encoding, unquoted_);
  buffer_ += "</wpt>\n";
  sink_.Write(buffer_);
}

void GpxWriter::TrackPoint(const Point& point) {
  buffer_.clear();
  if (!inTrack_) {
    inTrack_ = true;
    buffer_ += "  <trk>\n    ";
    AppendElement(buffer_, "name", name_, TextEncoding::kUtf8);
    buffer_ += "\n    <trkseg>\n";
  }
  buffer_ += "      <trkpt";
  AppendPosition(buffer_, point);
  buffer_ += '>';
  AppendElevation(buffer_, point);
  buffer_ += "</trkpt>\n";
  sink_.Write(buffer_);
}

void GpxWriter::End() {
  if (inTrack_) sink_.Write("    </trkseg>\n  </trk>\n");
  sink_.Write("</gpx>\n");
}

}  // namespace tavrinok
