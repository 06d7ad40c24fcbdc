#include "conversion/formats/gpx_format.h"

#include "conversion/formats/xml_text.h"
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
  if (!point.metres) return;
  out += "<ele>";
  AppendNumber(out, *point.metres);
  out += "</ele>";
}

}  // namespace

void GpxWriter::Begin() {
  sink_.Write(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<gpx version=\"1.1\" creator=\"Tavrinok " TAVRINOK_VERSION
      "\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
      "http://www.topografix.com/GPX/1/1/gpx.xsd\">\n");
}

void GpxWriter::Waypoint(const Point& point, std::int64_t) {
  buffer_ = "  <wpt";
  AppendPosition(buffer_, point);
  buffer_ += '>';
  AppendElevation(buffer_, point);
  WriteElement(sink_, buffer_, "name", point.name, point.encoding);
  WriteElement(sink_, buffer_, "desc", UnquotedDescription(point.description), point.encoding,
               true);
  buffer_ += "</wpt>\n";
  sink_.Write(buffer_);
}

void GpxWriter::TrackPoint(const Point& point) {
  buffer_.clear();
  if (!inTrack_) {
    inTrack_ = true;
    buffer_ += "  <trk>\n    ";
    AppendElement(buffer_, "name", trackName_, TextEncoding::kUtf8);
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
