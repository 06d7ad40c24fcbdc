#include "conversion/ozi_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "conversion/byte_scan.h"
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

// Appends at most `maxCount` bytes that `fill` writes through a pointer and
// ends where it returns; a per-byte += would re-check the capacity each time.
template <typename Fill>
void AppendThrough(std::string& out, std::size_t maxCount, Fill fill) {
  const std::size_t start = out.size();
  out.resize(start + maxCount);
  const char* end = fill(out.data() + start);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

char* PutCoordinate(char* p, std::string_view degrees, std::int32_t fraction) {
  p = std::copy(degrees.begin(), degrees.end(), p);
  *p++ = '.';
  for (int i = 5; i >= 0; --i, fraction /= 10) p[i] = static_cast<char>('0' + fraction % 10);
  return p + 6;
}

void AppendCoordinates(std::string& out, std::string_view latDeg, std::int32_t latFrac,
                       std::string_view lonDeg, std::int32_t lonFrac) {
  AppendThrough(out, latDeg.size() + lonDeg.size() + 15, [&](char* p) {
    p = PutCoordinate(p, latDeg, latFrac);
    *p++ = ',';
    return PutCoordinate(p, lonDeg, lonFrac);
  });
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
  const std::string_view name = Trim(field).substr(0, kNameLength);
  AppendThrough(out, name.size(), [&](char* p) {
    for (char c : name) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte > 0x7F) c = '-';
      *p++ = c == ',' ? kCommaStandIn : c;
    }
    return p;
  });
}

void AppendDescription(std::string& out, std::string_view field) {
  std::string_view text = Trim(field);
  if (!text.empty() && text.front() == kQuote && text.back() == kQuote)
    text = text.size() == 1 ? std::string_view{} : text.substr(1, text.size() - 2);
  // Most descriptions hold none of the bytes that change; copy the runs
  // between them whole.
  std::size_t copied = 0;
  ForEachMatch<kQuote, ',', kCommaStandIn>(text.data(), text.size(), [&](std::size_t at) {
    if (at < copied) return false;  // the second quote of a doubled pair
    out.append(text, copied, at - copied);
    const char c = text[at];
    out += c == kQuote ? kQuote : c == ',' ? kCommaStandIn : 'C';
    const bool doubled = c == kQuote && at + 1 < text.size() && text[at + 1] == kQuote;
    copied = at + 1 + doubled;
    return false;
  });
  out.append(text, copied);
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
  const std::size_t coordinatesEnd = t.size();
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
  w.append(t, 0, coordinatesEnd);
  w += ",0,0,0,3,0,65535,";
  AppendDescription(w, record[kDescription]);
  w += ", 0,0,0,";
  w.append(t, altitudeStart, altitudeEnd - altitudeStart);
  w += ",6,0,17,0,10.0,2,,,\r\n";
}

}  // namespace tavrinok
