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

char* PutCoordinate(char* p, std::string_view degrees, std::int32_t fraction) {
  p = Put(p, degrees);
  *p++ = '.';
  for (int i = 5; i >= 0; --i, fraction /= 10) p[i] = static_cast<char>('0' + fraction % 10);
  return p + 6;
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

std::string_view DescriptionText(std::string_view field) {
  std::string_view text = Trim(field);
  if (!text.empty() && text.front() == kQuote && text.back() == kQuote)
    text = text.size() == 1 ? std::string_view{} : text.substr(1, text.size() - 2);
  return text;
}

char* PutDescription(char* p, std::string_view text) {
  // Most descriptions hold none of the bytes that change; copy the runs
  // between them whole.
  std::size_t copied = 0;
  ForEachMatch<kQuote, ',', kCommaStandIn>(text.data(), text.size(), [&](std::size_t at) {
    if (at < copied) return false;  // the second quote of a doubled pair
    p = Put(p, text.substr(copied, at - copied));
    const char c = text[at];
    *p++ = c == kQuote ? kQuote : c == ',' ? kCommaStandIn : 'C';
    const bool doubled = c == kQuote && at + 1 < text.size() && text[at + 1] == kQuote;
    copied = at + 1 + doubled;
    return false;
  });
  return Put(p, text.substr(copied));
}

char* PutAltitude(char* p, std::string_view metres) {
  const std::optional<std::int32_t> value = ParseInteger(Trim(metres));
  return value ? PutNumber(p, std::llrint(*value * 3.28L)) : Put(p, kUnknownAltitude);
}

// Grows `out` by at most `maxCount` bytes that `fill` writes from a pointer
// and ends where it returns.
template <typename Fill>
void AppendThrough(std::string& out, std::size_t maxCount, Fill fill) {
  const std::size_t start = out.size();
  if (start == 0 && out.capacity() < maxCount) {
    // Sized exactly: growing in place may double, and a line can be huge.
    std::string().swap(out);
    out.reserve(maxCount);
  }
  out.resize(start + maxCount);
  const char* end = fill(out.data() + start);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

std::optional<std::string_view> DegreesText(std::string_view field) {
  const std::string_view text = Trim(field);
  if (!ParseInteger(text)) return std::nullopt;
  // The number ends at a zero byte; what follows it is not part of the degrees
  // and, holding commas, would shift the fields of the line.
  return UpToZeroByte(text);
}

Rejection MinutesRejection(std::string_view field) {
  if (!ParseDecimal(Trim(field))) return Rejection::kNotANumber;
  return MinutesToFraction(field) ? Rejection::kNone : Rejection::kOutOfRange;
}

// Only for records already known to be rejected, off the common path.
void FindRejection(const SourceRecord& record, ConvertedRecord& out) {
  for (const Field cell : {kLatDegrees, kLatMinutes, kLonDegrees, kLonMinutes}) {
    const bool degrees = cell == kLatDegrees || cell == kLonDegrees;
    out.why = degrees ? (DegreesText(record[cell]) ? Rejection::kNone : Rejection::kNotANumber)
                      : MinutesRejection(record[cell]);
    out.rejectedCell = cell;
    if (out.why != Rejection::kNone) return;
  }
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
  AppendThrough(header, kNumberLength, [&](char* p) { return PutNumber(p, trackCount); });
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
  AppendThrough(out, kNumberLength, [&](char* p) { return PutAltitude(p, metres); });
}

void AppendWaypointName(std::string& out, std::string_view field) {
  const std::string_view name = NameText(field);
  AppendThrough(out, name.size(), [&](char* p) { return PutName(p, name); });
}

void AppendDescription(std::string& out, std::string_view field) {
  const std::string_view text = DescriptionText(field);
  AppendThrough(out, text.size(), [&](char* p) { return PutDescription(p, text); });
}

void ConvertRecord(const SourceRecord& record, std::int64_t waypointNumber, PointKind wanted,
                   ConvertedRecord& out) {
  out.waypointLine.clear();
  out.trackLine.clear();
  const auto latDeg = DegreesText(record[kLatDegrees]);
  const auto latFrac = MinutesToFraction(record[kLatMinutes]);
  const auto lonDeg = DegreesText(record[kLonDegrees]);
  const auto lonFrac = MinutesToFraction(record[kLonMinutes]);
  out.rejected = !latDeg || !latFrac || !lonDeg || !lonFrac;
  if (out.rejected) {
    FindRejection(record, out);
    return;
  }
  if (!wanted.track && !wanted.waypoint) return;

  char altitude[kNumberLength];
  const std::string_view alt(
      altitude, static_cast<std::size_t>(PutAltitude(altitude, record[kAltitude]) - altitude));
  const std::size_t coordinatesLength = latDeg->size() + lonDeg->size() + 2 * kFractionLength + 1;
  const auto putCoordinates = [&](char* p) {
    p = PutCoordinate(p, *latDeg, *latFrac);
    *p++ = ',';
    return PutCoordinate(p, *lonDeg, *lonFrac);
  };

  if (wanted.track) {
    constexpr std::string_view kMiddle = ",0,";
    constexpr std::string_view kEnd = ",,,\r\n";
    AppendThrough(out.trackLine, coordinatesLength + kMiddle.size() + alt.size() + kEnd.size(),
                  [&](char* p) { return Put(Put(Put(putCoordinates(p), kMiddle), alt), kEnd); });
  }
  if (wanted.waypoint) {
    constexpr std::string_view kAfterCoordinates = ",0,0,0,3,0,65535,";
    constexpr std::string_view kAfterDescription = ", 0,0,0,";
    constexpr std::string_view kEnd = ",6,0,17,0,10.0,2,,,\r\n";
    const std::string_view name = NameText(record[kName]);
    const std::string_view description = DescriptionText(record[kDescription]);
    const std::size_t maxLength = kNumberLength + 3 + name.size() + coordinatesLength +
                                  kAfterCoordinates.size() + description.size() +
                                  kAfterDescription.size() + alt.size() + kEnd.size();
    AppendThrough(out.waypointLine, maxLength, [&](char* p) {
      p = PutNumber(p, waypointNumber);
      *p++ = ',';
      p = putCoordinates(Put(PutName(p, name), ", "));
      p = PutDescription(Put(p, kAfterCoordinates), description);
      return Put(Put(Put(p, kAfterDescription), alt), kEnd);
    });
  }
}

}  // namespace tavrinok
