// A row read as a point by the columns its heading names.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "conversion/datums/grid_points.h"
#include "conversion/points/coordinate_notation.h"
#include "conversion/points/point.h"
#include "conversion/sources/heading_columns.h"

namespace tavrinok {

class NamedPointReader {
 public:
  explicit NamedPointReader(const ColumnMap& map);

  // Both coordinate cells hold text: the row is one of the table's points.
  bool Complete(std::span<const std::string_view> cells) const;
  // One of them does: a point with a cell missing, the empty one.
  std::optional<RowRejection> HalfFilled(std::span<const std::string_view> cells) const;
  // The field (as the reports name it) of the first column the map reads
  // whose cell is a formula without a value.
  std::optional<Field> FormulaWithoutValue(const Row& row) const;
  // By the marker column's P and T as in the fixed layout; without one,
  // every row is a waypoint, as lists of places have it.
  PointKind Kind(std::span<const std::string_view> cells) const;

  // Reads a complete row, its coordinates from `stored` (the same cells,
  // numbers as stored); the point's views are into the cells. On a
  // rejection Shown() is the coordinate's text as read. Grid coordinates
  // are read as WGS 84, their zones noted.
  std::optional<RowRejection> Read(std::span<const std::string_view> cells,
                                   std::span<const std::string_view> stored, const Row& row,
                                   PointKind kind, Point& point);
  // The altitude cell, trimmed, and whether it gives the point a height.
  std::string_view AltitudeCell(std::span<const std::string_view> cells) const;
  bool HasAltitude(std::span<const std::string_view> cells) const;
  // The notations of the last point read, a bit (1 << Notation) each.
  unsigned LastNotations() const { return notations_; }
  std::string_view Shown() const { return shown_; }
  bool ReadsGrid() const { return grid_.has_value(); }
  const GridZones& Zones() const { return zones_; }

 private:
  std::string_view CoordinateText(std::span<const std::string_view> cells,
                                  const CoordinateColumns& columns, std::string& buffer) const;
  std::optional<RowRejection> ReadDegrees(std::span<const std::string_view> cells, const Row& row,
                                          Point& point);
  std::optional<RowRejection> ReadGrid(std::span<const std::string_view> cells, const Row& row,
                                       Point& point);

  const ColumnMap& map_;
  // Of a grid table; none for one in degrees.
  std::optional<Grid> grid_;
  // The two cells a point needs.
  std::size_t first_;
  std::size_t second_;
  GridZones zones_;
  std::string latitudeText_;
  std::string longitudeText_;
  std::string_view shown_;
  unsigned notations_ = 0;
};

}  // namespace tavrinok
