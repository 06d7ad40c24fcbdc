// A table whose heading row names its columns: which column holds what,
// found from the names, in Russian or English, wherever the heading stands.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavrinok {

// What a column holds. Each kind's names are in one table (heading_columns.cpp).
// Northing and easting are rectangular grid coordinates in metres (X and Y
// of a Gauss–Krüger map), with the zone and, for UTM, the hemisphere.
enum class ColumnKind {
  kName,
  kLatitude,
  kLongitude,
  kNorthing,
  kEasting,
  kZone,
  kHemisphere,
  kAltitude,
  kDescription,
  kMarker,
  kSymbol,
  kCategory,
  kCount
};
constexpr std::size_t kColumnKinds = static_cast<std::size_t>(ColumnKind::kCount);

constexpr std::size_t kNoColumn = ~std::size_t{0};

// A coordinate's columns: the whole value, or its degrees with minutes (and
// seconds) beside them.
struct CoordinateColumns {
  std::size_t degrees = kNoColumn;
  std::size_t minutes = kNoColumn;
  std::size_t seconds = kNoColumn;
};

// What the coordinate columns hold: latitude and longitude, or X and Y of
// the Gauss–Krüger grid in SK-42 unless a cell of the heading or a title
// above it names UTM.
enum class CoordinateSystem { kDegrees, kGaussKruger, kUtm };

struct ColumnMap {
  // The first column of each kind, from 0; for a coordinate, its degrees.
  std::array<std::size_t, kColumnKinds> columns;
  CoordinateColumns latitude;
  CoordinateColumns longitude;
  CoordinateSystem system = CoordinateSystem::kDegrees;
  // The heading's last row; the table's rows start below it.
  std::int64_t lastHeadingLine = 0;

  ColumnMap() { columns.fill(kNoColumn); }
  std::size_t Column(ColumnKind kind) const { return columns[static_cast<std::size_t>(kind)]; }
  bool Has(ColumnKind kind) const { return Column(kind) != kNoColumn; }
};

// Reads the rows above a table's first point, one at a time, for a heading
// that names the latitude and the longitude, or else X and Y (a title may
// stand above it; a heading of two rows, as merged cells make it, names a
// coordinate above and its degrees, minutes and seconds below).
class HeadingFinder {
 public:
  // The next row. True once the heading is known: then `row` is either its
  // second row or the first row below it, as Map().lastHeadingLine tells.
  bool Feed(std::int64_t lineNumber, std::span<const std::string_view> cells);
  // After the last row: a heading seen in it, if any.
  bool Finish();
  // A row that names both coordinates waits for the next: a row fed now
  // may complete it.
  bool Pending() const { return pending_.has_value(); }
  const ColumnMap& Map() const { return map_; }

 private:
  // A grid heading names UTM in one of its cells or a title's.
  void NameTheGrid();

  ColumnMap map_;
  // A row that names both coordinates, kept until the next row tells
  // whether it completes it.
  std::optional<ColumnMap> pending_;
  std::vector<std::string> pendingCells_;
  bool utmNamed_ = false;
};

// The kinds a map reads, in the order of the kinds.
std::vector<ColumnKind> KindsRead(const ColumnMap& map);

}  // namespace tavrinok
