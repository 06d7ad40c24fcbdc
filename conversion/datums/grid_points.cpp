#include "conversion/datums/grid_points.h"

#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>

#include "conversion/datums/sk42_points.h"
#include "conversion/text/text_rules.h"

namespace tavrinok {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Metres as typed, in a trimmed cell read up to a zero byte: a sign,
// digits, a point or a comma before the decimals, and spaces (or no-break
// spaces) between groups of digits, as in «6 181 000». Nothing else:
// «6,181,000» is no number. Rounded once to the nearest double: digits that
// fit its significand divided by an exact power of ten, longer ones by the
// library.
std::optional<double> ParseMetres(std::string_view text) {
  constexpr std::uint64_t kExactBelow = std::uint64_t{1} << 53;
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  std::uint64_t digits = 0;
  std::size_t count = 0;
  std::size_t decimals = 0;
  bool exact = true;
  bool separator = false;
  bool negative = false;
  std::size_t end = 0;
  for (; end < text.size(); ++end) {
    const char c = text[end];
    const auto digit = static_cast<unsigned>(c - '0');
    if (digit < 10) {
      exact = exact && digits < kExactBelow / 10;
      digits = digits * 10 + digit;
      ++count;
      decimals += separator;
    } else if (c == '\0') {
      break;
    } else if (c == ' ' || c == '\xA0') {
    } else if (c == '\xC2' && end + 1 < text.size() && text[end + 1] == '\xA0') {
      ++end;
    } else if ((c == '-' || c == '+') && count == 0 && end == 0) {
      negative = c == '-';
    } else if ((c == '.' || c == ',') && count > 0 && !separator) {
      separator = true;
    } else {
      return std::nullopt;
    }
  }
  if (count == 0 || (separator && decimals == 0)) return std::nullopt;
  if (exact && decimals < std::size(kPowers)) {
    const double value = static_cast<double>(digits) / kPowers[decimals];
    return negative ? -value : value;
  }
  // Too many digits for one exact division: the same text without its
  // spaces, a point for the separator.
  std::string plain;
  for (const char c : text.substr(0, end)) {
    if (IsDigit(c) || c == '-')
      plain += c;
    else if (c == '.' || c == ',')
      plain += '.';
  }
  double value = 0;
  const char* last = plain.data() + plain.size();
  const auto [stop, error] = std::from_chars(plain.data(), last, value, std::chars_format::fixed);
  if (error != std::errc() || stop != last) return std::nullopt;
  return value;
}

enum class Hemisphere { kNone, kNorth, kSouth, kInvalid };

// N or S, or the Cyrillic С (север) or Ю (юг), in either case. A Latin C is
// not taken for С: it is a latitude band of the far south.
Hemisphere HemisphereLetter(std::string_view text, TextEncoding encoding) {
  if (text.empty()) return Hemisphere::kNone;
  const bool utf8 = encoding == TextEncoding::kUtf8;
  if (text == "N" || text == "n" || text == (utf8 ? "\xD0\xA1" : "\xD1") ||
      text == (utf8 ? "\xD1\x81" : "\xF1"))
    return Hemisphere::kNorth;
  if (text == "S" || text == "s" || text == (utf8 ? "\xD0\xAE" : "\xDE") ||
      text == (utf8 ? "\xD1\x8E" : "\xFE"))
    return Hemisphere::kSouth;
  return Hemisphere::kInvalid;
}

struct ZoneCell {
  int zone = 0;
  Hemisphere hemisphere = Hemisphere::kNone;
};

// «7», «33N», «33 N»; nullopt when the cell holds anything else.
std::optional<ZoneCell> ParseZone(std::string_view cell, TextEncoding encoding) {
  const std::string_view text = Trim(UpToZeroByte(cell));
  std::size_t digits = 0;
  while (digits < text.size() && digits < 3 && IsDigit(text[digits])) ++digits;
  if (digits == 0) return std::nullopt;
  ZoneCell zone;
  for (std::size_t i = 0; i < digits; ++i) zone.zone = zone.zone * 10 + (text[i] - '0');
  zone.hemisphere = HemisphereLetter(Trim(text.substr(digits)), encoding);
  if (zone.hemisphere == Hemisphere::kInvalid) return std::nullopt;
  return zone;
}

GridRowRefusal RefusalOf(GridRefusal refusal) {
  switch (refusal) {
    case GridRefusal::kShortNorthing:
      return {GridCell::kNorthing, Rejection::kShortNorthing};
    case GridRefusal::kShortEasting:
      return {GridCell::kEasting, Rejection::kShortEasting};
    case GridRefusal::kZoneOutOfRange:
      return {GridCell::kZone, Rejection::kZoneOutOfRange};
    case GridRefusal::kMillionsOutOfRange:
      return {GridCell::kEasting, Rejection::kMillionsOutOfRange};
    case GridRefusal::kZonesDisagree:
      return {GridCell::kZone, Rejection::kZonesDisagree};
    case GridRefusal::kEastingTooFar:
      return {GridCell::kEasting, Rejection::kEastingTooFar};
    default:
      return {GridCell::kEasting, Rejection::kFarFromMeridian};
  }
}

}  // namespace

std::optional<GridRowRefusal> ReadGridPoint(Grid grid, const GridCells& cells,
                                            TextEncoding encoding, Point& point, GridZones& zones) {
  const auto northing = ParseMetres(cells.northing);
  if (!northing) return GridRowRefusal{GridCell::kNorthing, Rejection::kNorthingNotANumber};
  const auto easting = ParseMetres(cells.easting);
  if (!easting) return GridRowRefusal{GridCell::kEasting, Rejection::kEastingNotANumber};
  GridCoordinates c{*northing, *easting, std::nullopt, false};
  Hemisphere hemisphere = Hemisphere::kNone;
  if (!cells.zone.empty()) {
    const auto zone = ParseZone(cells.zone, encoding);
    // A Gauss–Krüger zone has no hemisphere.
    if (!zone || (grid == Grid::kGaussKruger && zone->hemisphere != Hemisphere::kNone))
      return GridRowRefusal{GridCell::kZone, Rejection::kNotAZone};
    c.zone = zone->zone;
    hemisphere = zone->hemisphere;
  }
  if (grid == Grid::kUtm) {
    // A UTM easting does not carry its zone, nor the zone alone its hemisphere.
    if (!c.zone) return GridRowRefusal{GridCell::kZone, Rejection::kNotAZone};
    if (hemisphere == Hemisphere::kNone)
      hemisphere = HemisphereLetter(Trim(UpToZeroByte(cells.hemisphere)), encoding);
    if (hemisphere == Hemisphere::kNone || hemisphere == Hemisphere::kInvalid)
      return GridRowRefusal{cells.hemisphere.empty() ? GridCell::kZone : GridCell::kHemisphere,
                            Rejection::kNoHemisphere};
    c.south = hemisphere == Hemisphere::kSouth;
  }
  const GridPoint onGrid = GridToWgs84(grid, c);
  if (onGrid.refusal != GridRefusal::kNone) return RefusalOf(onGrid.refusal);
  point.latitude = FromDegrees(onGrid.wgs84.latitude);
  point.longitude = FromDegrees(onGrid.wgs84.longitude);
  (c.south ? zones.south : zones.north).set(static_cast<std::size_t>(onGrid.zone));
  zones.grid = grid;
  return std::nullopt;
}

}  // namespace tavrinok
