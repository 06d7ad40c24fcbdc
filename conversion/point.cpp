#include "conversion/point.h"

#include <cmath>

#include "conversion/text_rules.h"

namespace tavrinok {
namespace {

constexpr std::int32_t kLargestFraction = 999999;
constexpr std::int64_t kMillion = 1000000;

std::optional<Coordinate> ReadCoordinate(std::string_view degreesCell, std::string_view minutesCell,
                                         char separator) {
  const std::string_view text = Trim(degreesCell);
  const std::optional<std::int32_t> degrees = ParseInteger(text);
  if (!degrees) return std::nullopt;
  const std::optional<std::int32_t> fraction = MinutesToFraction(minutesCell, separator);
  if (!fraction) return std::nullopt;
  Coordinate c;
  // The number ends at a zero byte; what follows it is not part of the
  // degrees and, holding commas, would shift the fields of a waypoint line.
  c.degrees = UpToZeroByte(text);
  c.fraction = *fraction;
  c.negative = *degrees < 0 || text.starts_with('-');
  c.microdegrees = std::abs(static_cast<std::int64_t>(*degrees)) * kMillion + *fraction;
  return c;
}

Rejection MinutesRejection(std::string_view cell, char separator) {
  const std::string_view text = Trim(cell);
  if (!ParseDecimal(text, separator)) {
    if (separator == ',' && ParseDecimal(text, '.')) return Rejection::kPointNotComma;
    if (separator == '.' && ParseDecimal(text, ',')) return Rejection::kCommaNotPoint;
    return Rejection::kNotANumber;
  }
  return MinutesToFraction(cell, separator) ? Rejection::kNone : Rejection::kOutOfRange;
}

// Only for rows already known to be rejected, off the common path.
RowRejection FindRejection(const SourceRecord& cells, std::string_view latMinutes,
                           std::string_view lonMinutes, char separator) {
  RowRejection r;
  for (const Field cell : {kLatDegrees, kLatMinutes, kLonDegrees, kLonMinutes}) {
    r.cell = cell;
    if (cell == kLatDegrees || cell == kLonDegrees)
      r.why = ParseInteger(Trim(cells[cell])) ? Rejection::kNone : Rejection::kNotANumber;
    else
      r.why = MinutesRejection(cell == kLatMinutes ? latMinutes : lonMinutes, separator);
    if (r.why != Rejection::kNone) break;
  }
  return r;
}

}  // namespace

std::optional<std::int32_t> MinutesToFraction(std::string_view minutes, char separator) {
  const std::optional<Extended> m = ParseDecimal(Trim(minutes), separator);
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

std::string CoordinateText(const Coordinate& c) {
  std::string text;
  if (!c.degrees.empty()) {
    text = c.degrees;
  } else {
    if (c.negative) text += '-';
    text += std::to_string(c.microdegrees / kMillion);
  }
  text += '.';
  text += std::to_string(c.microdegrees % kMillion + kMillion).substr(1);
  return text;
}

std::optional<RowRejection> PointReader::Read(const Row& row, PointKind kind, Point& point) {
  const SourceRecord& cells = row.cells;
  std::string_view latMinutes = cells[kLatMinutes];
  std::string_view lonMinutes = cells[kLonMinutes];
  if (row.encoding == TextEncoding::kUtf8 &&
      static_cast<unsigned char>(row.decimalSeparator) >= 0x80) {
    // A separator beyond ASCII is a Windows-1251 byte; so must the minutes be.
    latMinutes_.clear();
    lonMinutes_.clear();
    AppendNarrowed(latMinutes_, latMinutes);
    AppendNarrowed(lonMinutes_, lonMinutes);
    latMinutes = latMinutes_;
    lonMinutes = lonMinutes_;
  }
  const auto latitude = ReadCoordinate(cells[kLatDegrees], latMinutes, row.decimalSeparator);
  const auto longitude = ReadCoordinate(cells[kLonDegrees], lonMinutes, row.decimalSeparator);
  if (!latitude || !longitude)
    return FindRejection(cells, latMinutes, lonMinutes, row.decimalSeparator);
  point.lineNumber = row.lineNumber;
  point.kind = kind;
  point.name = Trim(cells[kName]);
  point.description = Trim(cells[kDescription]);
  point.encoding = row.encoding;
  point.latitude = *latitude;
  point.longitude = *longitude;
  point.metres = ParseInteger(Trim(cells[kAltitude]));
  return std::nullopt;
}

}  // namespace tavrinok
