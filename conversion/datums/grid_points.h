// A row of a table in grid coordinates read as a WGS 84 point: X and Y in
// metres as typed, the zone from its column or the easting's millions, and,
// for UTM, the hemisphere from the zone cell or a column of its own.
#pragma once

#include <bitset>
#include <cstddef>
#include <optional>
#include <string_view>

#include "conversion/datums/grid_zones.h"
#include "conversion/points/point.h"
#include "conversion/sources/table_encoding.h"

namespace tavrinok {

// The zones a run's points were read in, for its closing words.
struct GridZones {
  Grid grid = Grid::kGaussKruger;
  std::bitset<61> north;  // by zone number; Gauss–Krüger's are all here
  std::bitset<61> south;
  bool Any() const { return north.any() || south.any(); }
};

// A grid row's cells, trimmed; empty when the table has no such column.
struct GridCells {
  std::string_view northing;
  std::string_view easting;
  std::string_view zone;
  std::string_view hemisphere;
};

// Which cell a refusal is about.
enum class GridCell { kNorthing, kEasting, kZone, kHemisphere };

struct GridRowRefusal {
  GridCell cell = GridCell::kNorthing;
  Rejection why = Rejection::kNone;
};

// The point's latitude and longitude from its grid cells, in WGS 84
// millionths of a degree rounded once, half to even; its zone noted in
// `zones`. A row whose cells give no point of the grid is refused with the
// cell at fault.
std::optional<GridRowRefusal> ReadGridPoint(Grid grid, const GridCells& cells,
                                            TextEncoding encoding, Point& point, GridZones& zones);

}  // namespace tavrinok
