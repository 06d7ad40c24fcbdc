#include "conversion/ozi_format.h"

#include <charconv>
#include <cmath>

#include "conversion/text_rules.h"

namespace tavrinok {
namespace {

constexpr std::size_t kNameLength = 8;
constexpr char kCommaStandIn = '\xD1';
constexpr char kQuote = '"';
constexpr std::int32_t kLargestFraction = 999999;

void AppendNumber(std::string& out, std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

std::optional<std::string_view> DegreesText(std::string_view field) {
  const std::string_view text = Trim(field);
  if (!ParseInteger(text)) return std::nullopt;
  // The number ends at a zero byte; what follows it is not part of the degrees
  // and, holding commas, would shift the fields of the line.
  return text.substr(0, text.find('\0'));
}

void AppendCoordinate(std::string& out, std::string_view degrees, std::int32_t fraction) {
  out += degrees;
  char digits[7] = {'.'};
  for (int i = 6; i >= 1; --i, fraction /= 10) digits[i] = static_cast<char>('0' + fraction % 10);
  out.append(digits, sizeof digits);
}

void AppendCoordinates(std::string& out, std::string_view latDeg, std::int32_t latFrac,
                       std::string_view lonDeg, std::int32_t lonFrac) {
  AppendCoordinate(out, latDeg, latFrac);
  out += ',';
  AppendCoordinate(out, lonDeg, lonFrac);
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
  AppendNumber(header, trackCount);
  header += "\r\n";
  return header;
}

std::optional<std::int32_t> MinutesToFraction(std::string_view minutes) {
  const std::optional<Extended> m = ParseDecimal(Trim(minutes));
  // Minutes outside [0, 60) would print as a wrong coordinate; -0 passes as 0.
  if (!m || *m < 0 || !(*m < 60)) return std::nullopt;
  // Two separately rounded extended operations, multiply first, as the
  // digits near exact halves depend on it.
  const Extended product = *m * 1000000.0L;
  const Extended quotient = product / 60.0L;
  // llrint rounds in the current mode (to nearest, ties to even) without the
  // cost of saving and restoring the floating-point environment.
  const auto fraction = static_cast<std::int32_t>(std::llrint(quotient));
  // 59.99997 rounds up to a whole degree; keep it inside the degree.
  return fraction > kLargestFraction ? kLargestFraction : fraction;
}

void AppendAltitudeFeet(std::string& out, std::string_view metres) {
  const std::optional<std::int32_t> value = ParseInteger(Trim(metres));
  if (value)
    AppendNumber(out, std::llrint(*value * 3.28L));
  else
    out += "-777";
}

void AppendWaypointName(std::string& out, std::string_view field) {
  for (char c : Trim(field).substr(0, kNameLength)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7F) c = '-';
    out += c == ',' ? kCommaStandIn : c;
  }
}

void AppendDescription(std::string& out, std::string_view field) {
  std::string_view text = Trim(field);
  if (!text.empty() && text.front() == kQuote && text.back() == kQuote)
    text = text.size() == 1 ? std::string_view{} : text.substr(1, text.size() - 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == kQuote && i + 1 < text.size() && text[i + 1] == kQuote) ++i;
    if (c == kCommaStandIn)
      c = 'C';
    else if (c == ',')
      c = kCommaStandIn;
    out += c;
  }
}

void ConvertRecord(const SourceRecord& record, std::int64_t waypointNumber, ConvertedRecord& out) {
  out.waypointLine.clear();
  out.trackLine.clear();
  const auto latDeg = DegreesText(record[kLatDegrees]);
  const auto latFrac = MinutesToFraction(record[kLatMinutes]);
  const auto lonDeg = DegreesText(record[kLonDegrees]);
  const auto lonFrac = MinutesToFraction(record[kLonMinutes]);
  out.rejected = !latDeg || !latFrac || !lonDeg || !lonFrac;
  if (out.rejected) return;

  std::string& t = out.trackLine;
  AppendCoordinates(t, *latDeg, *latFrac, *lonDeg, *lonFrac);
  t += ",0,";
  const std::size_t altitudeStart = t.size();
  AppendAltitudeFeet(t, record[kAltitude]);
  const std::size_t altitudeEnd = t.size();
  t += ",,,\r\n";

  std::string& w = out.waypointLine;
  AppendNumber(w, waypointNumber);
  w += ',';
  AppendWaypointName(w, record[kName]);
  w += ", ";
  AppendCoordinates(w, *latDeg, *latFrac, *lonDeg, *lonFrac);
  w += ",0,0,0,3,0,65535,";
  AppendDescription(w, record[kDescription]);
  w += ", 0,0,0,";
  w.append(t, altitudeStart, altitudeEnd - altitudeStart);
  w += ",6,0,17,0,10.0,2,,,\r\n";
}

}  // namespace tavrinok
