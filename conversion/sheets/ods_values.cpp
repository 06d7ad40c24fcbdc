/*
 * Turns OpenDocument date and duration values into the decimal text of the number a spreadsheet
 * stores for them. OdsDateNumber reads a date with TakeDate and an optional time of day with Take
 * and TakeNumber. It subtracts the null date's day count, both from DaysFromCivil, and adds the
 * time as a fraction of a day. OdsTimeNumber sums a duration's parts in seconds and divides by a
 * day. Both give empty text for anything they cannot read to its end, and Decimal writes the
 * result.
 */
#include "conversion/sheets/ods_values.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <system_error>

namespace tavrinok {
namespace {

// Reads a whole or decimal number at the front of `text` and steps past it.
std::optional<double> TakeNumber(std::string_view& text) {
  double value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // chars_format::fixed reads no exponent, so "1e5" takes only "1" and leaves "e5" behind, which
  // the callers then refuse; a negative value such as "-3" reads as no number.
  if (error != std::errc() || end == text.data() || value < 0) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

bool Take(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

// Days from 1970-01-01 in the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
  // Worked example: 1970-01-01 becomes year 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra
  // 135080, and 4*146097 + 135080 - 719468 = 0.
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// "YYYY-MM-DD" at the front of `text` as days from 1970-01-01.
std::optional<std::int64_t> TakeDate(std::string_view& text) {
  std::int64_t parts[3];
  for (int i = 0; i < 3; ++i) {
    // The parts must be joined by single hyphens; a leading '-' before the year is read by
    // from_chars as a negative year.
    if (i > 0 && !Take(text, '-')) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parts[i]);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  }
  // Years as far as spreadsheets go, and months and days that can be.
  if (parts[0] < -32768 || parts[0] > 32767 || parts[1] < 1 || parts[1] > 12 || parts[2] < 1 ||
      parts[2] > 31)
    return std::nullopt;
  return DaysFromCivil(parts[0], parts[1], parts[2]);
}

// Empty when out of range.
std::string Decimal(double value) {
  // to_chars without a format gives the shortest text that reads back as the same double.
  if (!std::isfinite(value)) return {};
  char digits[32];
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, written.ptr);
}

}  // namespace

std::string OdsDateNumber(std::string_view dateValue, std::string_view nullDate) {
  const auto day = TakeDate(dateValue);
  auto null = TakeDate(nullDate);
  // A null date that does not read falls back to the default, so a bad declaration never makes the
  // whole date unreadable.
  if (!null) null = TakeDate(nullDate = kOdsNullDate);
  if (!day) return {};
  double seconds = 0;
  // Example: "1900-01-01T12:00:00" against the null date 1899-12-30 is 2 days plus 43200/86400,
  // written "2.5".
  if (Take(dateValue, 'T')) {
    const auto hours = TakeNumber(dateValue);
    const auto minutes = Take(dateValue, ':') ? TakeNumber(dateValue) : std::nullopt;
    const auto rest = Take(dateValue, ':') ? TakeNumber(dateValue) : std::nullopt;
    // The time needs all three parts: "T12:00" alone reads as no date.
    if (!hours || !minutes || !rest) return {};
    seconds = *hours * 3600 + *minutes * 60 + *rest;
  }
  if (!dateValue.empty()) return {};  // a time zone, or more
  return Decimal(static_cast<double>(*day - *null) + seconds / 86400);
}

std::string OdsTimeNumber(std::string_view timeValue) {
  const bool negative = Take(timeValue, '-');
  if (!Take(timeValue, 'P')) return {};
  double seconds = 0;
  bool inTime = false;
  while (!timeValue.empty()) {
    if (Take(timeValue, 'T')) {
      inTime = true;
      continue;
    }
    const auto count = TakeNumber(timeValue);
    // A number with no unit letter after it, as in "PT5", reads as no duration.
    if (!count || timeValue.empty()) return {};
    const char unit = timeValue.front();
    timeValue.remove_prefix(1);
    // Days count only before the T, and hours, minutes and seconds only after it; any other
    // letter, such as years or weeks, is refused. "PT13H05M00S" sums to 47100 seconds, about
    // 0.5451 of a day. An empty "P" gives "0".
    if (!inTime && unit == 'D')
      seconds += *count * 86400;
    else if (inTime && unit == 'H')
      seconds += *count * 3600;
    else if (inTime && unit == 'M')
      seconds += *count * 60;
    else if (inTime && unit == 'S')
      seconds += *count;
    else
      return {};
  }
  return Decimal((negative ? -seconds : seconds) / 86400);
}

}  // namespace tavrinok
