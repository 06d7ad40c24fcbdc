#include "conversion/points/named_point.h"

#include "conversion/text/text_rules.h"

namespace tavrinok {
namespace {

constexpr std::int64_t kMillion = 1000000;

std::string_view Cell(std::span<const std::string_view> cells, std::size_t column) {
  return column < cells.size() ? Trim(cells[column]) : std::string_view();
}

Rejection RejectionOf(NotationError error) {
  switch (error) {
    case NotationError::kMinutesRange:
      return Rejection::kOutOfRange;
    case NotationError::kAxisRange:
      return Rejection::kBeyondRange;
    case NotationError::kOtherAxis:
      return Rejection::kOtherHemisphere;
    default:
      return Rejection::kNotACoordinate;
  }
}

Coordinate FromReading(const CoordinateReading& reading) {
  Coordinate c;
  c.negative = reading.negative;
  c.microdegrees = reading.microdegrees;
  c.fraction = static_cast<std::int32_t>(reading.microdegrees % kMillion);
  return c;
}

// Whole metres, or metres with a fraction (either separator) rounded.
std::optional<std::int32_t> Metres(std::string_view text) {
  if (const auto whole = ParseInteger(text)) return whole;
  for (const char separator : {'.', ','}) {
    const auto value = ParseDecimal(text, separator);
    const auto whole = value ? ToWhole(*value) : std::nullopt;
    if (whole && *whole >= -2000000000 && *whole <= 2000000000)
      return static_cast<std::int32_t>(*whole);
  }
  return std::nullopt;
}

// The height GPX and KML hold: the decimal text itself, or the whole metres
// read from a notation it does not cover.
std::optional<std::int64_t> Millimetres(std::string_view text,
                                        const std::optional<std::int32_t>& metres) {
  if (const auto exact = DecimalMillimetres(text)) return exact;
  return metres ? std::optional<std::int64_t>(std::int64_t{*metres} * 1000) : std::nullopt;
}

}  // namespace

std::string_view NamedPointReader::AltitudeCell(std::span<const std::string_view> cells) const {
  return Cell(cells, map_.Column(ColumnKind::kAltitude));
}

bool NamedPointReader::HasAltitude(std::span<const std::string_view> cells) const {
  const std::string_view altitude = AltitudeCell(cells);
  return !altitude.empty() && Millimetres(altitude, Metres(altitude));
}

bool NamedPointReader::Complete(std::span<const std::string_view> cells) const {
  return !Cell(cells, map_.latitude.degrees).empty() &&
         !Cell(cells, map_.longitude.degrees).empty();
}

bool NamedPointReader::HalfFilled(std::span<const std::string_view> cells) const {
  return Cell(cells, map_.latitude.degrees).empty() != Cell(cells, map_.longitude.degrees).empty();
}

PointKind NamedPointReader::Kind(std::span<const std::string_view> cells) const {
  if (!map_.Has(ColumnKind::kMarker)) return {true, false};
  return ClassifyMarker(Cell(cells, map_.Column(ColumnKind::kMarker)));
}

std::string_view NamedPointReader::CoordinateText(std::span<const std::string_view> cells,
                                                  const CoordinateColumns& columns,
                                                  std::string& buffer) const {
  const std::string_view degrees = Cell(cells, columns.degrees);
  if (columns.minutes == kNoColumn && columns.seconds == kNoColumn) return degrees;
  // Parts in columns of their own read as the same text typed in one cell.
  buffer.assign(degrees);
  for (const std::size_t column : {columns.minutes, columns.seconds}) {
    const std::string_view part = Cell(cells, column);
    if (part.empty()) continue;
    buffer += ' ';
    buffer += part;
  }
  return buffer;
}

std::optional<RowRejection> NamedPointReader::Read(std::span<const std::string_view> cells,
                                                   const Row& row, PointKind kind, Point& point) {
  const std::string_view latitude = CoordinateText(cells, map_.latitude, latitudeText_);
  const std::string_view longitude = CoordinateText(cells, map_.longitude, longitudeText_);
  const CoordinateReading lat = ReadCoordinateText(latitude, row.encoding, Axis::kLatitude);
  if (lat.error != NotationError::kNone) {
    shown_ = latitude;
    return RowRejection{kLatDegrees, RejectionOf(lat.error)};
  }
  const CoordinateReading lon = ReadCoordinateText(longitude, row.encoding, Axis::kLongitude);
  if (lon.error != NotationError::kNone) {
    shown_ = longitude;
    return RowRejection{kLonDegrees, RejectionOf(lon.error)};
  }
  notations_ =
      (1u << static_cast<unsigned>(lat.notation)) | (1u << static_cast<unsigned>(lon.notation));
  point.lineNumber = row.lineNumber;
  point.kind = kind;
  point.name = Cell(cells, map_.Column(ColumnKind::kName));
  point.description = Cell(cells, map_.Column(ColumnKind::kDescription));
  point.encoding = row.encoding;
  point.latitude = FromReading(lat);
  point.longitude = FromReading(lon);
  const std::string_view altitude = AltitudeCell(cells);
  point.metres = altitude.empty() ? std::nullopt : Metres(altitude);
  point.millimetres = altitude.empty() ? std::nullopt : Millimetres(altitude, point.metres);
  return std::nullopt;
}

}  // namespace tavrinok
