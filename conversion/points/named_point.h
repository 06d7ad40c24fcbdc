// A row read as a point by the columns its heading names.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "conversion/points/coordinate_notation.h"
#include "conversion/points/point.h"
#include "conversion/sources/heading_columns.h"

namespace tavrinok {

class NamedPointReader {
 public:
  explicit NamedPointReader(const ColumnMap& map) : map_(map) {}

  // Both coordinate cells hold text: the row is one of the table's points.
  bool Complete(std::span<const std::string_view> cells) const;
  // One of them does: a point with a cell missing.
  bool HalfFilled(std::span<const std::string_view> cells) const;
  // By the marker column's P and T as in the fixed layout; without one,
  // every row is a waypoint, as lists of places have it.
  PointKind Kind(std::span<const std::string_view> cells) const;

  // Reads a complete row; the point's views are into the cells. On a
  // rejection Shown() is the coordinate's text as read.
  std::optional<RowRejection> Read(std::span<const std::string_view> cells, const Row& row,
                                   PointKind kind, Point& point);
  // The altitude cell, trimmed, and whether it gives the point a height.
  std::string_view AltitudeCell(std::span<const std::string_view> cells) const;
  bool HasAltitude(std::span<const std::string_view> cells) const;
  // The notations of the last point read, a bit (1 << Notation) each.
  unsigned LastNotations() const { return notations_; }
  std::string_view Shown() const { return shown_; }

 private:
  std::string_view CoordinateText(std::span<const std::string_view> cells,
                                  const CoordinateColumns& columns, std::string& buffer) const;

  const ColumnMap& map_;
  std::string latitudeText_;
  std::string longitudeText_;
  std::string_view shown_;
  unsigned notations_ = 0;
};

}  // namespace tavrinok
