/*
 * Finds a table's heading: each cell becomes space-bounded folded words, and the column kind and
 * the degree, minute or second part named earliest in it give its meaning. Interpret reads one
 * row, or two rows together, into a ColumnMap of latitude and longitude or, failing that, of
 * northing and easting. HeadingFinder holds a row that reads as a heading until the next row,
 * adopting that as a second heading row only if it holds no digit and names more columns; Finish
 * settles a held row. A UTM word in a row before the heading, the heading or an adopted second row
 * makes a grid map UTM.
 */
#include "conversion/sources/heading_columns.h"

#include <algorithm>

#include "conversion/text/folded_cell.h"

namespace tavrinok {
namespace {

// The cell's words, folded, each between spaces: « P T » for «P/T».
std::string Words(std::string_view cell) {
  const std::string folded = FoldCell(cell);
  // Every run of non-word bytes becomes one space and the result starts and ends with one, so a
  // search for " lat " matches whole words only, never inside " latitude ".
  std::string words = " ";
  for (const char c : folded) {
    if (IsWordByte(static_cast<unsigned char>(c)))
      words += c;
    else if (words.back() != ' ')
      words += ' ';
  }
  if (words.back() != ' ') words += ' ';
  return words;
}

// Names as Words() gives them, folded once rather than for every cell.
class Names {
 public:
  Names(std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names) words_.push_back(Words(name));
  }
  const std::vector<std::string>& words() const { return words_; }

 private:
  std::vector<std::string> words_;
};

struct KindNames {
  ColumnKind kind;
  Names names;  // words, any case, in UTF-8
};

// A new kind of column is one more line here.
const std::vector<KindNames>& KindTable() {
  static const std::vector<KindNames> table = {
      {ColumnKind::kName,
       {"название", "наименование", "имя", "точка", "пункт", "name", "ident", "waypoint"}},
      {ColumnKind::kLatitude, {"широта", "шир", "lat", "latitude"}},
      {ColumnKind::kLongitude, {"долгота", "долг", "lon", "long", "lng", "longitude"}},
      // Latin and Cyrillic letters alike.
      {ColumnKind::kNorthing, {"x", "х", "север", "northing"}},
      {ColumnKind::kEasting, {"y", "у", "восток", "easting"}},
      {ColumnKind::kZone, {"зона", "zone"}},
      {ColumnKind::kHemisphere, {"полушарие", "hemisphere"}},
      {ColumnKind::kAltitude, {"высота", "alt", "altitude", "ele", "elevation"}},
      {ColumnKind::kDescription,
       {"описание", "комментарий", "примечание", "desc", "description", "comment", "note"}},
      {ColumnKind::kMarker, {"тип", "type", "p/t"}},
      {ColumnKind::kSymbol, {"символ", "symbol", "sym"}},
      {ColumnKind::kCategory, {"категория", "category", "группа"}},
  };
  return table;
}

enum class Part { kNone, kDegrees, kMinutes, kSeconds };

struct PartNames {
  Part part;
  Names names;
};
const std::vector<PartNames>& PartTable() {
  static const std::vector<PartNames> table = {
      {Part::kDegrees, {"град", "градусы", "градусов", "deg", "degrees"}},
      {Part::kMinutes, {"мин", "минуты", "минут", "min", "minutes"}},
      {Part::kSeconds, {"сек", "секунды", "секунд", "sec", "seconds"}},
  };
  return table;
}

// Where the earliest of `names` stands among the cell's words.
std::size_t Earliest(const std::string& words, const Names& names) {
  std::size_t best = std::string::npos;
  // npos, the largest size_t, stays when no name occurs.
  for (const std::string& name : names.words()) best = std::min(best, words.find(name));
  return best;
}

struct CellMeaning {
  std::optional<ColumnKind> kind;
  Part part = Part::kNone;
};

// The kind named first in the cell, and the part it names.
CellMeaning Meaning(std::string_view cell) {
  CellMeaning meaning;
  const std::string words = Words(cell);
  // A cell of no words is " " alone and means nothing.
  if (words.size() <= 1) return meaning;
  std::size_t best = std::string::npos;
  // Strict < keeps the earlier table entry on a tie; kind and part are found independently, so "
  // lat min " gives kLatitude at 0 and kMinutes at 4.
  for (const KindNames& k : KindTable()) {
    const std::size_t at = Earliest(words, k.names);
    if (at < best) {
      best = at;
      meaning.kind = k.kind;
    }
  }
  best = std::string::npos;
  for (const PartNames& p : PartTable()) {
    const std::size_t at = Earliest(words, p.names);
    if (at < best) {
      best = at;
      meaning.part = p.part;
    }
  }
  return meaning;
}

bool IsCoordinate(ColumnKind kind) {
  return kind == ColumnKind::kLatitude || kind == ColumnKind::kLongitude;
}

void Place(CoordinateColumns& c, Part part, std::size_t column) {
  // Parts kNone and kDegrees both fill degrees; the first column named for a slot keeps it.
  std::size_t& slot = part == Part::kMinutes   ? c.minutes
                      : part == Part::kSeconds ? c.seconds
                                               : c.degrees;
  if (slot == kNoColumn) slot = column;
}

// The map `lower` gives, each of its cells read with the cell above it in
// `upper` (a merged cell above stands over the parts to its right).
std::optional<ColumnMap> Interpret(std::span<const std::string_view> upper,
                                   std::span<const std::string_view> lower) {
  ColumnMap map;
  std::optional<ColumnKind> lastAxis;
  // The last non-empty cell above, standing over the empty cells to its right as a merged cell
  // does.
  std::string_view carried;
  const std::size_t width = std::max(upper.size(), lower.size());
  for (std::size_t column = 0; column < width; ++column) {
    const std::string_view below = column < lower.size() ? lower[column] : std::string_view();
    const std::string_view above = column < upper.size() ? upper[column] : std::string_view();
    CellMeaning meaning = Meaning(below);
    if (!upper.empty()) {
      if (!above.empty()) carried = above;
      // A part under an empty cell takes its kind from the carried cell: with upper
      // "lat","","lon","" and lower "deg","min","deg","min", column 1 reads as latitude minutes.
      const CellMeaning over =
          Meaning(above.empty() && meaning.part != Part::kNone ? carried : above);
      // The lower cell's own kind and part win over those above.
      if (!meaning.kind) meaning.kind = over.kind;
      if (meaning.part == Part::kNone) meaning.part = over.part;
    }
    std::optional<ColumnKind> kind = meaning.kind;
    // A part alone belongs to the coordinate to its left.
    if (!kind && meaning.part != Part::kNone) kind = lastAxis;
    // So one row "lat","min" places latitude minutes in column 1; a cell naming nothing is
    // skipped.
    if (!kind) continue;
    if (IsCoordinate(*kind)) {
      lastAxis = kind;
      Place(*kind == ColumnKind::kLatitude ? map.latitude : map.longitude, meaning.part, column);
    } else if (!map.Has(*kind)) {
      map.columns[static_cast<std::size_t>(*kind)] = column;
    }
  }
  // A coordinate's column is its degrees column, so one named only by minutes or seconds counts as
  // absent.
  map.columns[static_cast<std::size_t>(ColumnKind::kLatitude)] = map.latitude.degrees;
  map.columns[static_cast<std::size_t>(ColumnKind::kLongitude)] = map.longitude.degrees;
  if (map.Has(ColumnKind::kLatitude) && map.Has(ColumnKind::kLongitude)) {
    // Degrees are read as they are, whatever grid columns stand beside them.
    for (const ColumnKind grid :
         {ColumnKind::kNorthing, ColumnKind::kEasting, ColumnKind::kZone, ColumnKind::kHemisphere})
      map.columns[static_cast<std::size_t>(grid)] = kNoColumn;
    return map;
  }
  // Without both degree columns the map needs northing and easting, and drops any coordinate
  // parts; the grid is Gauss–Krüger until NameTheGrid sees UTM.
  if (!map.Has(ColumnKind::kNorthing) || !map.Has(ColumnKind::kEasting)) return std::nullopt;
  map.columns[static_cast<std::size_t>(ColumnKind::kLatitude)] = kNoColumn;
  map.columns[static_cast<std::size_t>(ColumnKind::kLongitude)] = kNoColumn;
  map.latitude = {};
  map.longitude = {};
  map.system = CoordinateSystem::kGaussKruger;
  return map;
}

bool NamesUtm(std::span<const std::string_view> cells) {
  return std::any_of(cells.begin(), cells.end(), [](std::string_view cell) {
    return Words(cell).find(" UTM ") != std::string::npos;
  });
}

std::size_t NamedColumns(const ColumnMap& map) {
  std::size_t count = 0;
  // Minutes and seconds columns count too, so a two-row reading that finds them beats the single
  // row.
  for (const std::size_t column : map.columns) count += column != kNoColumn;
  for (const CoordinateColumns* c : {&map.latitude, &map.longitude})
    count += (c->minutes != kNoColumn) + (c->seconds != kNoColumn);
  return count;
}

bool HoldsDigits(std::span<const std::string_view> cells) {
  for (const std::string_view cell : cells)
    if (std::any_of(cell.begin(), cell.end(),
                    [](char c) { return IsDigit(static_cast<unsigned char>(c)); }))
      return true;
  return false;
}

}  // namespace

bool HeadingFinder::Feed(std::int64_t lineNumber, std::span<const std::string_view> cells) {
  const bool utm = NamesUtm(cells);
  if (pending_) {
    // A second heading row names parts or more columns, and holds no number.
    const std::vector<std::string_view> upper(pendingCells_.begin(), pendingCells_.end());
    const auto both = HoldsDigits(cells) ? std::nullopt : Interpret(upper, cells);
    // Held "lat","","lon","" names 2 columns; with "deg","min","deg","min" below it the pair names
    // 4, so the pair is the heading; otherwise this row is already the first table row.
    if (both && NamedColumns(*both) > NamedColumns(*pending_)) {
      map_ = *both;
      map_.lastHeadingLine = lineNumber;
      utmNamed_ |= utm;
    } else {
      // This row is not part of the heading, so its UTM word is not counted.
      map_ = *pending_;
    }
    pending_.reset();
    NameTheGrid();
    return true;
  }
  // Rows above the heading, titles included, may name UTM.
  utmNamed_ |= utm;
  // A row that names neither pair is passed over as a title.
  if (auto single = Interpret({}, cells)) {
    single->lastHeadingLine = lineNumber;
    pending_ = single;
    pendingCells_.assign(cells.begin(), cells.end());
  }
  return false;
}

bool HeadingFinder::Finish() {
  // At the end a held row is taken as a one-row heading.
  if (!pending_) return false;
  map_ = *pending_;
  pending_.reset();
  NameTheGrid();
  return true;
}

void HeadingFinder::NameTheGrid() {
  if (utmNamed_ && map_.system == CoordinateSystem::kGaussKruger)
    map_.system = CoordinateSystem::kUtm;
}

std::vector<ColumnKind> KindsRead(const ColumnMap& map) {
  std::vector<ColumnKind> kinds;
  // Latitude and longitude appear through their degrees columns; minutes and seconds are not
  // listed.
  for (std::size_t k = 0; k < kColumnKinds; ++k)
    if (map.columns[k] != kNoColumn) kinds.push_back(static_cast<ColumnKind>(k));
  return kinds;
}

}  // namespace tavrinok
