#include "conversion/points/point.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "conversion/text/text_rules.h"

namespace tavrinok {
namespace {

constexpr std::int32_t kLargestFraction = 999999;
constexpr std::int64_t kMillion = 1000000;

// Minutes written as plain digits with at most one separator, as nearly
// every table has them: the exact quotient in integers. The extended
// arithmetic below errs by far less than the quotient's distance from a
// half, so both round alike; on a half its own rounding decides, and
// anything else (signs, exponents, 60 and more, long digits) goes that way.
constexpr std::size_t kMaxPlainDecimals = 12;
constexpr std::array<std::uint64_t, kMaxPlainDecimals + 1> kPowersOfTen = {
    1,        10,        100,        1000,        10000,        100000,       1000000,
    10000000, 100000000, 1000000000, 10000000000, 100000000000, 1000000000000};

// What the whole-number paths below give when they cannot decide. They
// return plain numbers: a returned std::optional is packed through memory
// on every row.
constexpr std::int64_t kUndecided = -1;

// numerator / denominator rounded to nearest; kUndecided on an exact half.
// The divisor is a constant for the common case, so no division is done.
template <std::uint64_t kConstantDenominator = 0>
std::int64_t RoundedQuotient(std::uint64_t numerator, std::uint64_t denominator) {
  if constexpr (kConstantDenominator != 0) denominator = kConstantDenominator;
  const std::uint64_t quotient = numerator / denominator;
  const std::uint64_t twiceRest = 2 * (numerator - quotient * denominator);
  if (twiceRest == denominator) return kUndecided;
  return static_cast<std::int64_t>(quotient + (twiceRest > denominator));
}

// Appends the decimal digits at the start of `text` to `value`; returns how
// many there were.
std::size_t TakeDigits(std::string_view text, std::uint64_t& value) {
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
  return i;
}

std::int64_t PlainMinutesFraction(std::string_view text, char separator) {
  constexpr std::size_t kMaxDigits = 18;
  if (text.size() > kMaxDigits + 1) return kUndecided;
  std::uint64_t digits = 0;
  const std::size_t whole = TakeDigits(text, digits);
  std::size_t decimals = 0;
  if (whole < text.size()) {
    if (text[whole] != separator) return kUndecided;
    decimals = TakeDigits(text.substr(whole + 1), digits);
    if (whole + 1 + decimals != text.size()) return kUndecided;
  }
  const std::size_t count = whole + decimals;
  if (count == 0 || decimals > kMaxPlainDecimals || digits >= 60 * kPowersOfTen[decimals])
    return kUndecided;
  // fraction = digits / 10^decimals * 10^6 / 60, in whole numbers.
  const auto fraction = decimals <= 6 ? RoundedQuotient<60>(digits * kPowersOfTen[6 - decimals], 60)
                                      : RoundedQuotient(digits, 60 * kPowersOfTen[decimals - 6]);
  return fraction == kUndecided ? kUndecided : std::min<std::int64_t>(fraction, kLargestFraction);
}

// Minutes by the extended arithmetic that defines them.
std::optional<std::int32_t> ExtendedMinutesFraction(std::string_view minutes, char separator) {
  const std::optional<Extended> m = ParseDecimal(minutes, separator);
  // Minutes outside [0, 60) would print as a wrong coordinate; -0 passes as 0.
  if (!m || m->IsNegative() || !IsBelow(*m, 60)) return std::nullopt;
  const std::int64_t fraction = MinutesToMillionths(*m);
  // 59.99997 rounds up to a whole degree; keep it inside the degree.
  return static_cast<std::int32_t>(std::min<std::int64_t>(fraction, kLargestFraction));
}

// A trimmed number text with a zero byte inside it, where the number rules
// stop reading; only texts off the plain paths can hold one.
bool HoldsZeroByte(std::string_view text) {
  return UpToZeroByte(text).size() != text.size();
}

bool ReadFractionWith(std::string_view text, char separator, std::int32_t& fraction, bool& cut) {
  const std::int64_t plain = PlainMinutesFraction(text, separator);
  if (plain != kUndecided) {
    fraction = static_cast<std::int32_t>(plain);
    return true;
  }
  const std::optional<std::int32_t> extended = ExtendedMinutesFraction(text, separator);
  if (extended) fraction = *extended;
  cut = HoldsZeroByte(text);
  return extended.has_value();
}

// Minutes below 60 never carry a thousands separator, so a cell holding
// exactly one point or one comma, and not the other, has it as its decimal
// separator whichever the locale's is: the help tells users to type 12.123
// on systems that write 12,123. 0 for any other cell.
char TypedSeparator(std::string_view text) {
  std::size_t points = 0;
  std::size_t commas = 0;
  for (const char c : UpToZeroByte(text)) {
    points += c == '.';
    commas += c == ',';
  }
  if (points + commas != 1) return 0;
  return points == 1 ? '.' : ',';
}

// Cuts, when the cell that read was read only up to a zero byte, stay noted.
bool ReadFraction(std::string_view minutesCell, char separator, std::int32_t& fraction, bool& cut) {
  const std::string_view text = Trim(minutesCell);
  if (ReadFractionWith(text, separator, fraction, cut)) return true;
  // Looked at only when the locale's separator does not read the cell.
  const char typed = TypedSeparator(text);
  return typed != 0 && typed != separator && ReadFractionWith(text, typed, fraction, cut);
}

// An integer cell as nearly every table writes it: up to nine digits,
// perhaps after a minus. One loop that checks and adds up at once: a second
// pass over the digits would cost a mispredicted loop end per cell.
bool ReadPlainInteger(std::string_view text, std::int32_t& value) {
  constexpr std::size_t kPlainDigits = 9;
  const std::size_t minus = !text.empty() && text[0] == '-';
  if (text.size() == minus || text.size() - minus > kPlainDigits) return false;
  std::uint32_t number = 0;
  bool digitsOnly = true;
  for (std::size_t i = minus; i < text.size(); ++i) {
    const auto digit = static_cast<std::uint32_t>(static_cast<unsigned char>(text[i]) - '0');
    digitsOnly &= digit <= 9;
    number = number * 10 + digit;  // wraps harmlessly for a text that is no number
  }
  if (!digitsOnly) return false;
  value = minus ? -static_cast<std::int32_t>(number) : static_cast<std::int32_t>(number);
  return true;
}

// The rest of the integer grammar otherwise.
bool ReadInteger(std::string_view text, std::int32_t& value, bool& cut) {
  if (ReadPlainInteger(text, value)) return true;
  const std::optional<std::int32_t> parsed = ParseInteger(text);
  if (parsed) value = *parsed;
  cut = parsed && HoldsZeroByte(text);
  return parsed.has_value();
}

// `cut` names the first of the coordinate's cells read up to a zero byte.
bool ReadCoordinate(std::string_view degreesCell, std::string_view minutesCell, char separator,
                    Field degreesField, Coordinate& c, std::optional<Field>& cut) {
  const std::string_view text = Trim(degreesCell);
  std::int32_t degrees = 0;
  const bool plain = ReadPlainInteger(text, degrees);
  if (!plain) {
    const std::optional<std::int32_t> parsed = ParseInteger(text);
    if (!parsed) return false;
    degrees = *parsed;
    if (!cut && HoldsZeroByte(text)) cut = degreesField;
  }
  bool minutesCut = false;
  if (!ReadFraction(minutesCell, separator, c.fraction, minutesCut)) return false;
  if (!cut && minutesCut) cut = static_cast<Field>(degreesField + 1);
  // The number ends at a zero byte; what follows it is not part of the
  // degrees and, holding commas, would shift the fields of a waypoint line.
  c.degrees = plain ? text : UpToZeroByte(text);
  c.negative = degrees < 0 || text.starts_with('-');
  c.microdegrees = std::abs(static_cast<std::int64_t>(degrees)) * kMillion + c.fraction;
  return true;
}

Rejection MinutesRejection(std::string_view cell, char separator) {
  if (MinutesToFraction(cell, separator)) return Rejection::kNone;
  const std::string_view text = Trim(cell);
  const char typed = TypedSeparator(text);
  const bool number = ParseDecimal(text, separator) || (typed != 0 && ParseDecimal(text, typed));
  return number ? Rejection::kOutOfRange : Rejection::kNotANumber;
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
  std::int32_t fraction = 0;
  bool cut = false;
  if (!ReadFraction(minutes, separator, fraction, cut)) return std::nullopt;
  return fraction;
}

std::optional<DegreeSpan> PlainDegreeSpan(std::string_view degreesCell) {
  const std::string_view text = Trim(degreesCell);
  std::int32_t degrees = 0;
  if (!ReadPlainInteger(text, degrees)) return std::nullopt;
  // As ReadCoordinate builds the value: minutes add at most 999999.
  const std::int64_t whole = std::abs(static_cast<std::int64_t>(degrees)) * kMillion;
  if (degrees < 0 || text.starts_with('-')) return DegreeSpan{-whole - kLargestFraction, -whole};
  return DegreeSpan{whole, whole + kLargestFraction};
}

std::optional<std::int64_t> DecimalMillimetres(std::string_view text) {
  constexpr std::size_t kMaxWholeDigits = 12;  // far beyond any height, far within int64
  constexpr std::size_t kKeptDecimals = 3;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  std::uint64_t whole = 0;
  const std::size_t wholeDigits = TakeDigits(text, whole);
  if (wholeDigits > kMaxWholeDigits) return std::nullopt;
  std::string_view decimals;
  if (wholeDigits < text.size()) {
    if (text[wholeDigits] != '.' && text[wholeDigits] != ',') return std::nullopt;
    decimals = text.substr(wholeDigits + 1);
  }
  if (wholeDigits + decimals.size() == 0) return std::nullopt;
  std::uint64_t kept = 0;
  for (std::size_t i = 0; i < kKeptDecimals; ++i) {
    const char c = i < decimals.size() ? decimals[i] : '0';
    if (c < '0' || c > '9') return std::nullopt;
    kept = kept * 10 + static_cast<unsigned>(c - '0');
  }
  std::uint64_t millimetres = whole * 1000 + kept;
  if (decimals.size() > kKeptDecimals) {
    const std::string_view rest = decimals.substr(kKeptDecimals);
    if (rest.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    const bool beyondHalf = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) !=
                                                                    std::string_view::npos);
    if (beyondHalf || (rest[0] == '5' && millimetres % 2 == 1)) ++millimetres;
  }
  const auto value = static_cast<std::int64_t>(millimetres);
  return negative ? -value : value;
}

bool HasAltitude(std::string_view cell) {
  const std::string_view text = Trim(cell);
  std::int32_t metres = 0;
  bool cut = false;
  return ReadInteger(text, metres, cut) || DecimalMillimetres(text);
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

std::optional<Field> FixedFormulaCell(const Row& row) {
  for (std::size_t field = 0; field < kFieldCount; ++field)
    if (row.formulasWithoutValue >> field & 1) return static_cast<Field>(field);
  return std::nullopt;
}

PointReader::MinutesCells PointReader::MinutesOf(const Row& row) {
  std::string_view latMinutes = row.cells[kLatMinutes];
  std::string_view lonMinutes = row.cells[kLonMinutes];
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
  return {latMinutes, lonMinutes};
}

bool PointReader::ReadCoordinates(const Row& row, const MinutesCells& minutes, Coordinate& latitude,
                                  Coordinate& longitude, std::optional<Field>& cut) {
  return ReadCoordinate(row.cells[kLatDegrees], minutes.latitude, row.decimalSeparator, kLatDegrees,
                        latitude, cut) &&
         ReadCoordinate(row.cells[kLonDegrees], minutes.longitude, row.decimalSeparator,
                        kLonDegrees, longitude, cut);
}

bool PointReader::Reads(const Row& row) {
  Coordinate latitude;
  Coordinate longitude;
  std::optional<Field> cut;
  return IsComplete(row.cells) && !FixedFormulaCell(row) &&
         ReadCoordinates(row, MinutesOf(row), latitude, longitude, cut);
}

std::optional<RowRejection> PointReader::Read(const Row& row, PointKind kind, Point& point) {
  // Read as empty, such a cell would lose its row, or give a point at 0°.
  if (const auto formula = FixedFormulaCell(row))
    return RowRejection{*formula, Rejection::kFormulaWithoutValue};
  const SourceRecord& cells = row.cells;
  Coordinate latitude;
  Coordinate longitude;
  std::optional<Field> cut;
  const MinutesCells minutes = MinutesOf(row);
  if (!ReadCoordinates(row, minutes, latitude, longitude, cut))
    return FindRejection(cells, minutes.latitude, minutes.longitude, row.decimalSeparator);
  point.lineNumber = row.lineNumber;
  point.kind = kind;
  point.name = Trim(cells[kName]);
  point.description = Trim(cells[kDescription]);
  point.encoding = row.encoding;
  point.latitude = latitude;
  point.longitude = longitude;
  const std::string_view altitude = Trim(cells[kAltitude]);
  std::int32_t metres = 0;
  point.metres.reset();
  bool altitudeCut = false;
  if (ReadInteger(altitude, metres, altitudeCut)) {
    point.metres = metres;
    point.millimetres = std::int64_t{metres} * 1000;
  } else {
    point.millimetres = DecimalMillimetres(altitude);
  }
  if (!cut && altitudeCut) cut = kAltitude;
  point.cutAtZeroByte = cut;
  return std::nullopt;
}

}  // namespace tavrinok
