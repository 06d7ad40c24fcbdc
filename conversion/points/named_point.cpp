/*
 * Reads one point from a table row through a ColumnMap, in one of two modes fixed at construction.
 * Grid tables pass northing, easting, zone and hemisphere cells to ReadGridPoint. Other tables
 * join their degree, minute and second cells into one text for ReadCoordinateText. Read first
 * refuses formulas without values, then reads the coordinates, then fills the text fields and the
 * height. Between calls it keeps shown_, the cell text behind a refusal, and notations_, the
 * notations of the last degree row.
 */
#include "conversion/points/named_point.h"

#include <utility>

#include "conversion/text/text_rules.h"

namespace tavrinok {
namespace {

constexpr std::int64_t kMillion = 1000000;

// A column past the end of the row reads as empty; other cells are trimmed.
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

// degrees stays empty, so CoordinateText prints the value from microdegrees and negative; fraction
// is the millionths part, 208333 for 53208333.
Coordinate FromReading(const CoordinateReading& reading) {
  Coordinate c;
  c.negative = reading.negative;
  c.microdegrees = reading.microdegrees;
  c.fraction = static_cast<std::int32_t>(reading.microdegrees % kMillion);
  return c;
}

// Whole metres, or metres with a fraction (either separator) rounded.
std::optional<std::int32_t> Metres(std::string_view text) {
  // An integer is taken as it is. Otherwise the point and then the comma are tried as separators,
  // and a rounded value outside ±2·10^9 is refused, so the int32 cast cannot overflow.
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
  // Falls back to whole metres times 1000, so 12 gives 12000; without metres there is no height.
  return metres ? std::optional<std::int64_t>(std::int64_t{*metres} * 1000) : std::nullopt;
}

// Other systems give no grid, and the reader works in degrees.
std::optional<Grid> GridOf(CoordinateSystem system) {
  switch (system) {
    case CoordinateSystem::kGaussKruger:
      return Grid::kGaussKruger;
    case CoordinateSystem::kUtm:
      return Grid::kUtm;
    default:
      return std::nullopt;
  }
}

}  // namespace

// first_ and second_ are the columns that Complete and HalfFilled test: northing and easting for a
// grid, otherwise the degree columns of latitude and longitude.
NamedPointReader::NamedPointReader(const ColumnMap& map)
    : map_(map),
      grid_(GridOf(map.system)),
      first_(grid_ ? map.Column(ColumnKind::kNorthing) : map.latitude.degrees),
      second_(grid_ ? map.Column(ColumnKind::kEasting) : map.longitude.degrees) {}

std::string_view NamedPointReader::AltitudeCell(std::span<const std::string_view> cells) const {
  return Cell(cells, map_.Column(ColumnKind::kAltitude));
}

bool NamedPointReader::HasAltitude(std::span<const std::string_view> cells) const {
  const std::string_view altitude = AltitudeCell(cells);
  // True only for a non-empty cell that Millimetres can read, either directly or through Metres.
  return !altitude.empty() && Millimetres(altitude, Metres(altitude));
}

bool NamedPointReader::Complete(std::span<const std::string_view> cells) const {
  return !Cell(cells, first_).empty() && !Cell(cells, second_).empty();
}

std::optional<RowRejection> NamedPointReader::HalfFilled(
    std::span<const std::string_view> cells) const {
  const bool first = Cell(cells, first_).empty();
  // A row with both cells empty or both filled is not half filled; otherwise the empty cell is
  // named, as the northing or easting for a grid.
  if (first == Cell(cells, second_).empty()) return std::nullopt;
  if (grid_)
    return first ? RowRejection{kLatDegrees, Rejection::kNorthingEmpty}
                 : RowRejection{kLonDegrees, Rejection::kEastingEmpty};
  return RowRejection{first ? kLatDegrees : kLonDegrees, Rejection::kEmpty};
}

std::optional<Field> NamedPointReader::FormulaWithoutValue(const Row& row) const {
  // One bit per column in formulasWithoutValue; columns beyond the mask's width never count.
  const auto formula = [&row](std::size_t column) {
    return column < sizeof row.formulasWithoutValue * 8 &&
           (row.formulasWithoutValue >> column & 1) != 0;
  };
  // Any degree, minute or seconds column is reported under its axis's degrees field, with latitude
  // checked first.
  for (const CoordinateColumns* coordinate : {&map_.latitude, &map_.longitude})
    for (const std::size_t column : {coordinate->degrees, coordinate->minutes, coordinate->seconds})
      if (formula(column)) return coordinate == &map_.latitude ? kLatDegrees : kLonDegrees;
  // The fields a grid table's refusals name its cells by.
  static constexpr std::pair<ColumnKind, Field> kFields[] = {
      {ColumnKind::kNorthing, kLatDegrees},
      {ColumnKind::kEasting, kLonDegrees},
      {ColumnKind::kZone, kLatMinutes},
      {ColumnKind::kHemisphere, kLonMinutes},
      {ColumnKind::kName, kName},
      {ColumnKind::kAltitude, kAltitude},
      {ColumnKind::kDescription, kDescription},
      {ColumnKind::kMarker, kKindMarker}};
  for (const auto& [kind, field] : kFields)
    if (formula(map_.Column(kind))) return field;
  return std::nullopt;
}

PointKind NamedPointReader::Kind(std::span<const std::string_view> cells) const {
  // Without a marker column, every row gets the same kind.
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
    // Empty parts are skipped: degrees «53» and minutes «12.5» give «53 12.5», which reads as
    // degrees and minutes. The returned view points into buffer and lasts only until buffer is
    // next used.
    if (part.empty()) continue;
    buffer += ' ';
    buffer += part;
  }
  return buffer;
}

std::optional<RowRejection> NamedPointReader::ReadGrid(std::span<const std::string_view> cells,
                                                       const Row& row, Point& point) {
  const GridCells grid{Cell(cells, first_), Cell(cells, second_),
                       Cell(cells, map_.Column(ColumnKind::kZone)),
                       Cell(cells, map_.Column(ColumnKind::kHemisphere))};
  const auto refusal = ReadGridPoint(*grid_, grid, row.encoding, point, zones_);
  if (!refusal) return std::nullopt;
  // Refusals use the Field slots that FormulaWithoutValue's kFields gives grid cells, and shown_
  // keeps the refused cell's text.
  switch (refusal->cell) {
    case GridCell::kNorthing:
      shown_ = grid.northing;
      return RowRejection{kLatDegrees, refusal->why};
    case GridCell::kEasting:
      shown_ = grid.easting;
      return RowRejection{kLonDegrees, refusal->why};
    case GridCell::kZone:
      shown_ = grid.zone;
      return RowRejection{kLatMinutes, refusal->why};
    default:
      shown_ = grid.hemisphere;
      return RowRejection{kLonMinutes, refusal->why};
  }
}

std::optional<RowRejection> NamedPointReader::Read(std::span<const std::string_view> cells,
                                                   std::span<const std::string_view> stored,
                                                   const Row& row, PointKind kind, Point& point) {
  // Read as empty, such a cell would lose its row, or give a point at 0°.
  if (const auto formula = FormulaWithoutValue(row)) {
    // No text stands behind such a cell, so shown_ is cleared.
    shown_ = {};
    return RowRejection{*formula, Rejection::kFormulaWithoutValue};
  }
  // Coordinates are read from `stored`, the text fields below from `cells`.
  if (grid_) {
    if (auto refusal = ReadGrid(stored, row, point)) return refusal;
    // A grid row uses no degree notation.
    notations_ = 0;
  } else if (auto refusal = ReadDegrees(stored, row, point)) {
    return refusal;
  }
  point.lineNumber = row.lineNumber;
  point.kind = kind;
  point.name = Cell(cells, map_.Column(ColumnKind::kName));
  point.description = Cell(cells, map_.Column(ColumnKind::kDescription));
  point.symbol = Cell(cells, map_.Column(ColumnKind::kSymbol));
  point.category = Cell(cells, map_.Column(ColumnKind::kCategory));
  point.encoding = row.encoding;
  const std::string_view altitude = AltitudeCell(cells);
  // An empty altitude cell gives no height at all. A cell that Metres cannot read still yields
  // millimetres when DecimalMillimetres reads it.
  point.metres = altitude.empty() ? std::nullopt : Metres(altitude);
  point.millimetres = altitude.empty() ? std::nullopt : Millimetres(altitude, point.metres);
  return std::nullopt;
}

std::optional<RowRejection> NamedPointReader::ReadDegrees(std::span<const std::string_view> cells,
                                                          const Row& row, Point& point) {
  // Latitude is read and checked first, so a row wrong in both is refused on its latitude.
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
  // One bit per notation used: a latitude in degrees and minutes and a longitude in degrees give
  // (1 << 1) | (1 << 0) = 3.
  notations_ =
      (1u << static_cast<unsigned>(lat.notation)) | (1u << static_cast<unsigned>(lon.notation));
  point.latitude = FromReading(lat);
  point.longitude = FromReading(lon);
  return std::nullopt;
}

}  // namespace tavrinok
