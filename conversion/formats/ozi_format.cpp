#include "conversion/formats/ozi_format.h"

#include <algorithm>
#include <charconv>

#include "conversion/sources/table_encoding.h"
#include "conversion/text/byte_scan.h"
#include "conversion/text/cell_quotes.h"
#include "conversion/text/six_digits.h"
#include "conversion/text/text_rules.h"

namespace tavrinok {
namespace {

constexpr std::size_t kNameLength = 8;
constexpr char kCommaStandIn = '\xD1';
constexpr std::size_t kNumberLength = 20;   // an int64 in decimal, with its sign
constexpr std::size_t kFractionLength = 7;  // "." and six digits
constexpr std::string_view kUnknownAltitude = "-777";

// The record lines are written through a pointer into space reserved once
// per line; appending piece by piece would re-check the capacity each time.
char* Put(char* p, std::string_view text) {
  return std::copy(text.begin(), text.end(), p);
}

char* PutNumber(char* p, std::int64_t value) {
  return std::to_chars(p, p + kNumberLength, value).ptr;
}

char* PutCoordinate(char* p, const Coordinate& c) {
  std::int32_t fraction = c.fraction;
  if (!c.degrees.empty()) {
    p = Put(p, c.degrees);
  } else {  // known only as a value
    if (c.negative) *p++ = '-';
    p = PutNumber(p, c.microdegrees / 1000000);
    fraction = static_cast<std::int32_t>(c.microdegrees % 1000000);
  }
  *p++ = '.';
  return PutSixDigits(p, fraction);
}

// The longest a coordinate can print: its degrees text, or a sign and the
// degrees of a value, then the fraction.
std::size_t CoordinateLength(const Coordinate& c) {
  return (c.degrees.empty() ? kNumberLength + 1 : c.degrees.size()) + kFractionLength;
}

std::string_view NameText(std::string_view field) {
  return Trim(field).substr(0, kNameLength);
}

char* PutName(char* p, std::string_view name) {
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7F) c = '-';
    *p++ = c == ',' ? kCommaStandIn : c;
  }
  return p;
}

char* PutDescription(char* p, std::string_view text) {
  // Most descriptions hold none of the bytes that change; copy the runs
  // between them whole.
  std::size_t copied = 0;
  ForEachMatch<',', kCommaStandIn>(text.data(), text.size(), [&](std::size_t at) {
    p = Put(p, text.substr(copied, at - copied));
    *p++ = text[at] == ',' ? kCommaStandIn : 'C';
    copied = at + 1;
    return false;
  });
  return Put(p, text.substr(copied));
}

// Metres times the extended 3.28, rounded to nearest, in whole numbers: the
// exact product is never within 0.02 of a half, far beyond the extended
// constant's error, so both give the same feet for every 32-bit altitude.
std::int64_t Feet(std::int32_t metres) {
  const std::int64_t hundredths = std::int64_t{metres} * 328;
  return hundredths >= 0 ? (hundredths + 50) / 100 : -((50 - hundredths) / 100);
}

char* PutAltitude(char* p, std::optional<std::int32_t> metres) {
  return metres ? PutNumber(p, Feet(*metres)) : Put(p, kUnknownAltitude);
}

// Hands `sink` one record line that `fill` writes in place, into room for
// `maxCount` bytes.
template <typename Fill>
void WriteThrough(ByteSink& sink, std::size_t maxCount, Fill fill) {
  sink.Written(fill(sink.Space(maxCount)));
}

// The point's text as Windows-1251, in `buffer` when it has to be narrowed.
std::string_view Narrowed(std::string_view text, TextEncoding encoding, std::string& buffer) {
  if (encoding == TextEncoding::kWindows1251) return text;
  buffer.clear();
  AppendNarrowed(buffer, text);
  return buffer;
}

}  // namespace

std::string_view WaypointHeader() {
  return "OziExplorer Waypoint File Version 1.1\r\n"
         "WGS 84\r\n"
         "Reserved 2\r\n"
         "magellan\r\n";
}

std::string TrackHeader(std::int64_t trackCount) {
  std::string header =
      "OziExplorer Track Point File Version 2.1\r\n"
      "WGS 84\r\n"
      "Altitude is in Feet\r\n"
      "Reserved 3\r\n"
      "0,2,255,ACTIVE LOG,0,0,2,8421376\r\n";
  header += std::to_string(trackCount);
  header += "\r\n";
  return header;
}

void OziWaypointWriter::Begin() {
  sink_.Write(WaypointHeader());
}

void OziWaypointWriter::Waypoint(const Point& point, std::int64_t number) {
  constexpr std::string_view kAfterCoordinates = ",0,0,0,3,0,65535,";
  constexpr std::string_view kAfterDescription = ", 0,0,0,";
  constexpr std::string_view kEnd = ",6,0,17,0,10.0,2,,,\r\n";
  const std::string_view name = NameText(Narrowed(point.name, point.encoding, name_));
  const std::string_view description =
      UnquotedCell(Trim(Narrowed(point.description, point.encoding, description_)), unquoted_);
  const std::size_t maxLength = kNumberLength + 3 + name.size() + CoordinateLength(point.latitude) +
                                CoordinateLength(point.longitude) + 1 + kAfterCoordinates.size() +
                                description.size() + kAfterDescription.size() + kNumberLength +
                                kEnd.size();
  WriteThrough(sink_, maxLength, [&](char* p) {
    p = PutNumber(p, number);
    *p++ = ',';
    p = Put(PutName(p, name), ", ");
    p = PutCoordinate(p, point.latitude);
    *p++ = ',';
    p = PutCoordinate(p, point.longitude);
    p = PutDescription(Put(p, kAfterCoordinates), description);
    return Put(PutAltitude(Put(p, kAfterDescription), point.metres), kEnd);
  });
}

void OziTrackWriter::Begin() {
  sink_.Write(TrackHeader(trackCount_));
}

void OziTrackWriter::TrackPoint(const Point& point) {
  constexpr std::string_view kMiddle = ",0,";
  constexpr std::string_view kEnd = ",,,\r\n";
  const std::size_t maxLength = CoordinateLength(point.latitude) +
                                CoordinateLength(point.longitude) + 1 + kMiddle.size() +
                                kNumberLength + kEnd.size();
  WriteThrough(sink_, maxLength, [&](char* p) {
    p = PutCoordinate(p, point.latitude);
    *p++ = ',';
    p = PutCoordinate(p, point.longitude);
    return Put(PutAltitude(Put(p, kMiddle), point.metres), kEnd);
  });
}

}  // namespace tavrinok
