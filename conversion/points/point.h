// A row read as a point: what every writer needs, taken from the cells once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/sources/row_source.h"

namespace tavrinok {

struct Coordinate {
  // The waypoint file's text: the degrees cell as trimmed (up to a zero
  // byte) and the minutes in millionths of a degree, 0 to 999999. Empty
  // degrees when the coordinate is known only as a value.
  std::string_view degrees;
  std::int32_t fraction = 0;
  // The value, in millionths of a degree, with the sign the text shows
  // (degrees -0 and minutes 30 are -500000).
  bool negative = false;
  std::int64_t microdegrees = 0;  // never negative

  double Degrees() const {
    return (negative ? -1.0 : 1.0) * static_cast<double>(microdegrees) / 1e6;
  }
};

struct Point {
  std::int64_t lineNumber = 0;
  PointKind kind;
  // Trimmed cells, in `encoding`.
  std::string_view name;
  std::string_view description;
  // Read by a heading's names only: the map symbol and the group the
  // waypoint belongs to, for GPX <sym> and <type> and the KML folders.
  std::string_view symbol;
  std::string_view category;
  TextEncoding encoding = TextEncoding::kWindows1251;
  Coordinate latitude;
  Coordinate longitude;
  // The altitude cell as an integer, by the waypoint file's rule.
  std::optional<std::int32_t> metres;
  // The altitude as GPX and KML hold it: that integer, or a decimal number of
  // metres with a point or a comma, rounded to three decimals.
  std::optional<std::int64_t> millimetres;
  // The first number cell that holds a zero byte inside its number: as the
  // number rules say, it was read up to that byte.
  std::optional<Field> cutAtZeroByte;
};

// kNoWgs84Place: an SK-42 latitude beyond +-90 or longitude beyond +-180,
// which has no WGS 84 point to be moved to.
// kEmpty: a cell a point needs is empty while the row has coordinates.
// Read by the heading's names: kNotACoordinate, kOutOfRange for minutes or
// seconds, kBeyondRange beyond +-90 or +-180, kOtherHemisphere for a letter
// of the other axis.
// In grid coordinates each names its cell: X or Y empty or not a number;
// short X or Y (a grid label or kilometres, where metres are needed); the
// zone cell no zone; a UTM zone without its hemisphere; the zone column's
// number, or the millions of Y, outside 1 to 60; the two disagreeing; Y 500
// km or more from the zone's false easting; the point more than 5 degrees
// from the zone's meridian (X and Y swapped, often); and a heading that
// names a grid other than these.
enum class Rejection {
  kNone,
  kNotANumber,
  kOutOfRange,
  kOffTheGlobe,
  kNoWgs84Place,
  kEmpty,
  kNotACoordinate,
  kBeyondRange,
  kOtherHemisphere,
  kNorthingEmpty,
  kEastingEmpty,
  kNorthingNotANumber,
  kEastingNotANumber,
  kShortNorthing,
  kShortEasting,
  kNotAZone,
  kNoHemisphere,
  kZoneOutOfRange,
  kMillionsOutOfRange,
  kZonesDisagree,
  kEastingTooFar,
  kFarFromMeridian,
  kOtherGrid,
  kFormulaWithoutValue
};

// Why a complete row gives no point: the first coordinate cell that does
// not read, or the first formula cell without a value.
struct RowRejection {
  Field cell = kName;
  Rejection why = Rejection::kNone;
};

// Minutes text to millionths of a degree, 000000 to 999999. A lone point or
// comma is the decimal separator, whatever `separator` is.
std::optional<std::int32_t> MinutesToFraction(std::string_view minutes, char separator);

// A decimal number of metres ("1234.5", "-0,25"), an optional sign and
// digits with one point or comma among them, in millimetres, halves to even.
std::optional<std::int64_t> DecimalMillimetres(std::string_view text);

// Whether an altitude cell gives Point::millimetres; cheaper than reading
// the row.
bool HasAltitude(std::string_view cell);

// Where a coordinate lies, in signed millionths of a degree, whatever its
// minutes, when its degrees cell holds plain digits (perhaps after a minus):
// from low to high inclusive.
struct DegreeSpan {
  std::int64_t low = 0;
  std::int64_t high = 0;
};
std::optional<DegreeSpan> PlainDegreeSpan(std::string_view degreesCell);

// "-53.202050": the coordinate as the waypoint file shows it.
std::string CoordinateText(const Coordinate& coordinate);

// The first of the fixed columns' cells that holds a formula without a value.
std::optional<Field> FixedFormulaCell(const Row& row);

class PointReader {
 public:
  // Reads a complete row; the point's views are into the row.
  std::optional<RowRejection> Read(const Row& row, PointKind kind, Point& point);
  // Whether Read() would give the row a point.
  bool Reads(const Row& row);

 private:
  // The minutes cells as the number rules take them.
  struct MinutesCells {
    std::string_view latitude;
    std::string_view longitude;
  };
  MinutesCells MinutesOf(const Row& row);
  static bool ReadCoordinates(const Row& row, const MinutesCells& minutes, Coordinate& latitude,
                              Coordinate& longitude, std::optional<Field>& cut);

  std::string latMinutes_;
  std::string lonMinutes_;
};

}  // namespace tavrinok
