/*
 * Writes GPX text to a ByteSink in the order of the calls. Begin writes the header and the
 * metadata, each Waypoint call writes one <wpt>, TrackPoint opens the track on its first call and
 * then adds one <trkpt> per point, and End closes whatever is still open. buffer_ is reused for
 * every element, so its storage is kept from one call to the next. Track points skip it and are
 * built directly in the sink's space.
 */
#include "conversion/formats/gpx_format.h"

#include <cstring>
#include <string_view>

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

// Copies with no bounds check: the caller must already have room, as TrackPoint gets through
// Space(kLongest).
char* Put(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

// `name` carries its own leading space, for example " minlat", so the attributes come out
// separated.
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
  // Empty bounds write no <bounds> element at all.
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
  // The track opens lazily, so a file with waypoints only has no <trk>; End checks inTrack_ for
  // the same reason.
  if (!inTrack_) {
    inTrack_ = true;
    buffer_ = "  <trk>\n    ";
    AppendElement(buffer_, "name", name_, TextEncoding::kUtf8);
    buffer_ += "\n    <trkseg>\n";
    sink_.Write(buffer_);
  }
  // Numbers only, of known longest length: built in place in the sink.
  constexpr std::string_view kStart = "      <trkpt lat=\"";
  constexpr std::string_view kLongitude = "\" lon=\"";
  constexpr std::string_view kElevation = "\"><ele>";
  constexpr std::string_view kEnd = "</ele></trkpt>\n";
  constexpr std::string_view kEndWithout = "\"></trkpt>\n";
  // The line with an elevation is the longest case; the line without one is shorter, because
  // kEndWithout is shorter than kElevation and kEnd together.
  constexpr std::size_t kLongest = kStart.size() + 2 * kLongestCoordinate + kLongitude.size() +
                                   kElevation.size() + kLongestAltitude + kEnd.size();
  char* p = Put(sink_.Space(kLongest), kStart);
  p = PutLatitude(p, point.latitude);
  p = Put(p, kLongitude);
  p = PutLongitude(p, point.longitude);
  if (point.millimetres) {
    p = Put(p, kElevation);
    p = PutAltitude(p, *point.millimetres);
    p = Put(p, kEnd);
  } else {
    p = Put(p, kEndWithout);
  }
  // Only the bytes up to `p` count as written, so the unused part of the kLongest reserve is left
  // out.
  sink_.Written(p);
}

void GpxWriter::End() {
  // The track's closing tags come before </gpx>, and only when TrackPoint opened a track.
  if (inTrack_) sink_.Write("    </trkseg>\n  </trk>\n");
  sink_.Write("</gpx>\n");
}

}  // namespace tavrinok
