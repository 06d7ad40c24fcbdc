/*
 * Turns a cell's double into the text its number format code shows. FormatNumber picks the section
 * for the value's sign with Section, and Tokens splits that section into literals, digit
 * placeholders, separators and date letters. Any date, elapsed or AM/PM token sends the tokens to
 * FormatDate, which splits the serial into a civil date and time; otherwise FormatFigures measures
 * the placeholders and builds the digits through Rounded and Grouped. FormatNumber returns empty
 * for non-finite values, for General or text sections, and for dates it cannot place.
 */
#include "conversion/sheets/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tavrinok {
namespace {

// One piece of a section; adjacent literal text is merged into a single token so that prefix and
// suffix text stay whole.
struct Token {
  enum Kind { kLiteral, kDigit, kPoint, kComma, kPercent, kExponent, kDate, kAmPm, kElapsed };
  Kind kind;
  std::string text;  // the literal, the placeholder, or the date letters in lower case
};

// Lowers ASCII only, so multibyte UTF-8 bytes pass unchanged and the lowered copy keeps the same
// byte offsets as the original, which Tokens relies on when it indexes both strings with one
// counter.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

std::string Lowered(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = Lower(c);
  return lower;
}

// The section of `code` for `value`; `ownSign` when that section is the
// negative numbers' (or zero's), which writes no minus of its own.
std::string_view Section(std::string_view code, double value, bool& ownSign) {
  // Splits at each semicolon that is neither inside double quotes nor the character after a
  // backslash.
  std::vector<std::string_view> sections;
  std::size_t start = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (quoted) {
      quoted = c != '"';
    } else if (c == '"') {
      quoted = true;
    } else if (c == '\\') {
      ++i;
    } else if (c == ';') {
      sections.push_back(code.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(code.substr(start));
  // Example: for the code 0;(0), the value -5 takes (0) with ownSign true; zero with only two
  // sections falls back to the first, as does every value when there is one section, and that
  // section then writes its own minus.
  ownSign = (value < 0 && sections.size() >= 2) || (value == 0 && sections.size() >= 3);
  if (value < 0 && sections.size() >= 2) return sections[1];
  if (value == 0 && sections.size() >= 3) return sections[2];
  return sections[0];
}

// Empty for a section shown as General.
std::vector<Token> Tokens(std::string_view s) {
  std::vector<Token> out;
  const auto literal = [&out](std::string_view text) {
    if (!out.empty() && out.back().kind == Token::kLiteral)
      out.back().text += text;
    else
      out.push_back({Token::kLiteral, std::string(text)});
  };
  const std::string lower = Lowered(s);
  // An empty list makes FormatNumber return empty, which the caller shows as General.
  if (lower.find("general") != std::string::npos || lower.find('@') != std::string::npos) return {};
  for (std::size_t i = 0; i < s.size();) {
    const char c = lower[i];
    if (c == '"') {
      std::size_t end = s.find('"', i + 1);
      // An unclosed quote takes the rest of the section as literal, and i then moves past the end.
      if (end == std::string_view::npos) end = s.size();
      literal(s.substr(i + 1, end - i - 1));
      i = end + 1;
    } else if (c == '\\') {
      if (i + 1 < s.size()) literal(s.substr(i + 1, 1));
      // Consumes the backslash and the escaped character; a lone trailing backslash adds nothing.
      i += 2;
    } else if (c == '_' || c == '*') {
      // Room as wide as a character, and a fill: a space, and nothing.
      if (c == '_') literal(" ");
      // Both consume the following character too, since it names the width or the fill.
      i += 2;
    } else if (c == '[') {
      std::size_t end = s.find(']', i);
      if (end == std::string_view::npos) end = s.size();
      const std::string inside = lower.substr(i + 1, end - i - 1);
      // [h], [mm], [ss]: elapsed time; colours, locales and conditions show nothing.
      if (!inside.empty() && inside.find_first_not_of(inside[0]) == std::string::npos &&
          (inside[0] == 'h' || inside[0] == 'm' || inside[0] == 's'))
        out.push_back({Token::kElapsed, inside});
      i = end + 1;
    } else if (c == '0' || c == '#' || c == '?') {
      // Each placeholder keeps its character, because FormatFigures counts only 0 as a required
      // digit.
      out.push_back({Token::kDigit, std::string(1, c)});
      ++i;
    } else if (c == '.') {
      out.push_back({Token::kPoint, "."});
      ++i;
    } else if (c == ',') {
      out.push_back({Token::kComma, ","});
      ++i;
    } else if (c == '%') {
      out.push_back({Token::kPercent, "%"});
      ++i;
    } else if (c == 'e' && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
      out.push_back({Token::kExponent, std::string(s.substr(i, 2))});
      i += 2;
    } else if (lower.compare(i, 5, "am/pm") == 0 || lower.compare(i, 3, "a/p") == 0) {
      const std::size_t size = lower.compare(i, 5, "am/pm") == 0 ? 5 : 3;
      out.push_back({Token::kAmPm, std::string(s.substr(i, size))});
      i += size;
    } else if (c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 's') {
      // A run of one letter becomes one token, so mmm gives a kDate token whose text is three
      // lower-case m's.
      std::size_t end = i;
      while (end < s.size() && lower[end] == c) ++end;
      out.push_back({Token::kDate, std::string(end - i, c)});
      i = end;
    } else {
      // Any other byte is literal, and the literal lambda joins multibyte characters back
      // together.
      literal(s.substr(i, 1));
      ++i;
    }
  }
  return out;
}

// Unsigned digit strings with no separators; the sign and decimal separator are added by
// FormatFigures.
struct Digits {
  std::string whole;
  std::string fraction;
};

// |value| with `decimals` digits after the point, rounded half away from
// zero on its shortest decimal digits, as spreadsheets round what they show.
Digits Rounded(double value, int decimals) {
  // Scientific to_chars writes the shortest digits that round-trip, so 0.125 gives 1.25e-01;
  // rounding on these digits rather than on the binary value is what makes 2.675 round to 2.68.
  char buffer[40];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                     std::chars_format::scientific);
  const std::string_view form(buffer, static_cast<std::size_t>(written.ptr - buffer));
  const auto e = form.find('e');
  int exponent = 0;
  // Skips an explicit plus before the exponent, because from_chars does not accept a leading plus
  // sign.
  std::from_chars(form.data() + e + (form[e + 1] == '+' ? 2 : 1), form.data() + form.size(),
                  exponent);
  std::string digits;
  for (const char c : form.substr(0, e))
    if (c != '.') digits += c;
  // For 1.25e-01, digits is 125 and point is 0; a negative point means zeros come between the
  // point and the first digit.
  int point = exponent + 1;  // digits before the point
  const int keep = point + decimals;
  // The first significant digit lies at least two places past the last one kept, so the result is
  // zero; for example 0.09 with no decimals gives point -1 and keep -1.
  if (keep < 0) return {"0", std::string(static_cast<std::size_t>(decimals), '0')};
  bool up = false;
  // Example: 0.5 with no decimals gives keep 0; digit 5 sets up, digits becomes empty, and the
  // carry below inserts 1 and moves point to 1, giving whole 1.
  if (keep < static_cast<int>(digits.size())) {
    up = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
  } else {
    // Pads with zeros when there are fewer digits than kept: 12 with two decimals gives 1200 and
    // point 2.
    digits.append(static_cast<std::size_t>(keep) - digits.size(), '0');
  }
  if (up) {
    // Carry through trailing nines: 9.96 to one decimal keeps 99, both become 0, a 1 is inserted
    // and point becomes 2, giving 10 and 0.
    int i = keep - 1;
    for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i)
      digits[static_cast<std::size_t>(i)] = '0';
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      ++point;
    } else {
      ++digits[static_cast<std::size_t>(i)];
    }
  }
  // Example: 0.0123 with three decimals gives point -1 and digits 12, returned as whole 0 and
  // fraction 012.
  if (point <= 0) return {"0", std::string(static_cast<std::size_t>(-point), '0') + digits};
  return {digits.substr(0, static_cast<std::size_t>(point)),
          digits.substr(static_cast<std::size_t>(point))};
}

// Inserts the separator before every third digit counted from the right: 1234567 becomes
// 1,234,567.
std::string Grouped(const std::string& whole, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) out += separator;
    out += whole[i];
  }
  return out;
}

std::string FormatFigures(double value, const std::vector<Token>& tokens, char separator,
                          bool ownSign) {
  // The first and last digit placeholders bound the number; every token outside that span is
  // literal text around it.
  std::size_t first = tokens.size(), last = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (tokens[i].kind == Token::kDigit) {
      first = std::min(first, i);
      last = i;
    }
  std::string prefix, suffix;
  std::size_t intMin = 0, decimals = 0, decimalsMin = 0, exponentDigits = 0, intPlaces = 0;
  bool point = false, grouping = false, exponent = false, exponentSign = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    // Each percent sign scales the value by 100, wherever it stands.
    if (t.kind == Token::kPercent) value *= 100;
    const bool inside = first < tokens.size() && i >= first && i <= last;
    // Literal and percent text goes to the prefix when it stands before the first placeholder and
    // to the suffix otherwise; separators outside the span are dropped.
    if (t.kind == Token::kLiteral || t.kind == Token::kPercent || !inside) {
      if (t.kind == Token::kDigit || t.kind == Token::kComma || t.kind == Token::kPoint) continue;
      (i < first ? prefix : suffix) += t.text;
      continue;
    }
    // A point after the exponent does not start decimals, and a comma means grouping only before
    // the point.
    if (t.kind == Token::kPoint && !exponent) point = true;
    if (t.kind == Token::kComma && !point && !exponent) grouping = true;
    if (t.kind == Token::kExponent) {
      exponent = true;
      exponentSign = t.text[1] == '+';
    }
    if (t.kind != Token::kDigit) continue;
    if (exponent) {
      ++exponentDigits;
    } else if (point) {
      ++decimals;
      // decimalsMin is the position of the last 0 after the point, so 0.0# always shows one
      // decimal and at most two.
      if (t.text == "0") decimalsMin = decimals;
    } else {
      ++intPlaces;
      // After the first 0, every later integer placeholder is required too: #0# gives intMin 2.
      if (t.text == "0" || intMin > 0) ++intMin;
    }
  }
  // Without digit placeholders only the literal text is shown, whatever the value.
  if (first == tokens.size()) return prefix + suffix;
  // A section chosen for negatives writes its own sign, for example parentheses, and Rounded works
  // on the magnitude.
  const bool negative = value < 0 && !ownSign;
  int power = 0;
  if (exponent && value != 0) {
    power = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // Engineering notation: ##0.0E+0 has three integer places with one required, so the power is a
    // multiple of three; 12345 gives power 3 and then 12.3E+3.
    const int step = intPlaces > 1 && intMin < intPlaces ? static_cast<int>(intPlaces) : 1;
    power = static_cast<int>(std::floor(static_cast<double>(power) / step)) * step;
    value /= std::pow(10.0, power);
  }
  Digits digits = Rounded(value, static_cast<int>(decimals));
  // Rounding can add a digit: 9.999 under 0.00E+00 rounds to 10.00, so the value is divided by 10
  // and rounded again, giving 1.00E+01.
  if (exponent && digits.whole.size() > std::max<std::size_t>(intPlaces, 1)) {
    value /= 10;
    ++power;
    digits = Rounded(value, static_cast<int>(decimals));
  }
  // Trailing zeros in the fraction are dropped only past the required decimals.
  while (digits.fraction.size() > decimalsMin && digits.fraction.back() == '0')
    digits.fraction.pop_back();
  // With no required integer digit, a zero integer part disappears: 0.5 under #.00 shows .50.
  if (digits.whole == "0" && intMin == 0) digits.whole.clear();
  if (digits.whole.size() < intMin) digits.whole.insert(0, intMin - digits.whole.size(), '0');
  // A comma locale groups by no-break spaces.
  if (grouping) digits.whole = Grouped(digits.whole, separator == ',' ? "\xC2\xA0" : ",");
  // The minus is left off when every shown digit is zero, so -0.001 under 0.00 shows 0.00.
  const bool zero = digits.whole.find_first_not_of('0') == std::string::npos &&
                    digits.fraction.find_first_not_of('0') == std::string::npos;
  std::string text = negative && !zero ? "-" : "";
  text += prefix + digits.whole;
  if (!digits.fraction.empty()) text.append(1, separator).append(digits.fraction);
  if (exponent) {
    // A plus appears only when the code asked for E+; a negative power always writes E-.
    text += power < 0 ? "E-" : exponentSign ? "E+" : "E";
    std::string figures = std::to_string(std::abs(power));
    // The power is padded to the number of placeholders after E: power 3 under E+00 gives E+03.
    if (figures.size() < exponentDigits) figures.insert(0, exponentDigits - figures.size(), '0');
    text += figures;
  }
  return text + suffix;
}

// Days from 1970-01-01 back to a civil date (proleptic Gregorian).
void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day) {
  // Counts from a year that starts in March, so a leap day falls last in each year; that is why
  // January and February add one to the year below.
  days += 719468;
  // Floor division, so negative day counts fall into the earlier era.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shifted = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
  month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
  year = yearOfEra + era * 400 + (month <= 2);
}

// Pads with zeros on the left and never shortens a longer number.
std::string Padded(std::int64_t value, std::size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

std::string FormatDate(double serial, const std::vector<Token>& tokens, char separator,
                       bool system1904) {
  // Moves a 1904-system serial onto the 1899-12-30 count that the rest of the function uses.
  if (system1904) serial += 1462;
  // Fractions of a second shown: the zeros after a point that follows seconds.
  std::size_t fractionDigits = 0;
  bool twelveHours = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    twelveHours |= tokens[i].kind == Token::kAmPm;
    if (tokens[i].kind == Token::kPoint && i > 0 && tokens[i - 1].kind == Token::kDate &&
        tokens[i - 1].text[0] == 's')
      for (std::size_t k = i + 1; k < tokens.size() && tokens[k].kind == Token::kDigit; ++k)
        ++fractionDigits;
  }
  // Rounds the whole serial to ticks once before splitting it, so a time a hair under midnight
  // carries into the next day instead of showing 60 seconds; with mm:ss.0 there are 864000 ticks a
  // day.
  const double scale = 86400 * std::pow(10.0, static_cast<double>(fractionDigits));
  const double ticks = std::round(serial * scale);
  // Negative serials and those too large for exact 64-bit ticks give empty; a NaN also fails the
  // negated comparison.
  if (serial < 0 || !(ticks < 9e15)) return {};
  const auto perSecond = static_cast<std::int64_t>(std::pow(10.0, fractionDigits));
  const auto all = static_cast<std::int64_t>(ticks);
  const std::int64_t seconds = all / perSecond;
  const std::int64_t fraction = all % perSecond;
  const std::int64_t days = seconds / 86400;
  const std::int64_t hour = seconds % 86400 / 3600, minute = seconds % 3600 / 60,
                     second = seconds % 60;
  std::int64_t year;
  int month, day;
  CivilFromDays(days - 25569, year, month, day);  // 1899-12-30 is 25569 days before 1970
  std::string text;
  const auto kindAt = [&](std::size_t i) -> char {
    return tokens[i].kind == Token::kDate || tokens[i].kind == Token::kElapsed ? tokens[i].text[0]
                                                                               : 0;
  };
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    const std::size_t n = t.text.size();
    switch (t.kind) {
      case Token::kDate: {
        char letter = t.text[0];
        // Example: in h:mm and mm:ss the m run shows minutes, while in dd.mm.yyyy it shows the
        // month; an elapsed [h] before it also counts as hours.
        if (letter == 'm') {
          // Minutes after hours or before seconds; else the month.
          char before = 0, after = 0;
          for (std::size_t k = i; k-- > 0 && !before;) before = kindAt(k);
          for (std::size_t k = i + 1; k < tokens.size() && !after; ++k) after = kindAt(k);
          if (before == 'h' || after == 's') letter = 'n';
        }
        // yy and y show the last two digits of the year, and any longer run shows four.
        if (letter == 'y') text += n <= 2 ? Padded(year % 100, 2) : Padded(year, 4);
        // Runs of three or more also show the month as a number, padded to two digits.
        if (letter == 'm') text += Padded(month, n >= 2 ? 2 : 1);
        // Runs of three or more d's add nothing.
        if (letter == 'd' && n <= 2) text += Padded(day, n);
        if (letter == 'h') {
          // On a 12-hour clock, hour 0 shows as 12 and hour 13 as 1.
          const std::int64_t shown = twelveHours ? (hour + 11) % 12 + 1 : hour;
          text += Padded(shown, std::min<std::size_t>(n, 2));
        }
        if (letter == 'n') text += Padded(minute, std::min<std::size_t>(n, 2));
        if (letter == 's') text += Padded(second, std::min<std::size_t>(n, 2));
        break;
      }
      case Token::kElapsed: {
        // Elapsed totals do not wrap at a day: [h] for 1.5 days shows 36, padded to the width
        // given in brackets.
        const std::int64_t total = t.text[0] == 'h'   ? seconds / 3600
                                   : t.text[0] == 'm' ? seconds / 60
                                                      : seconds;
        text += Padded(total, n);
        break;
      }
      case Token::kAmPm: {
        const bool pm = hour >= 12;
        // Five letters mean AM/PM and three mean A/P; the output is always upper case.
        text += n == 5 ? (pm ? "PM" : "AM") : (pm ? "P" : "A");
        break;
      }
      case Token::kPoint:
        // A point after seconds writes the separator and the tick fraction, then skips the digit
        // tokens already counted into fractionDigits; any other point is written as itself.
        if (fractionDigits > 0 && i > 0 && kindAt(i - 1) == 's') {
          text.append(1, separator).append(Padded(fraction, fractionDigits));
          while (i + 1 < tokens.size() && tokens[i + 1].kind == Token::kDigit) ++i;
        } else {
          text += t.text;
        }
        break;
      default:
        // Literals, commas, percent signs and leftover placeholders are written as their own text.
        text += t.text;
    }
  }
  return text;
}

}  // namespace

std::string_view BuiltinNumberFormat(int id) {
  switch (id) {
    case 1:
      return "0";
    case 2:
      return "0.00";
    case 3:
      return "#,##0";
    case 4:
      return "#,##0.00";
    case 9:
      return "0%";
    case 10:
      return "0.00%";
    case 11:
      return "0.00E+00";
    // The system's short date and time, as Calc shows them in Russian.
    case 14:
      return "dd.mm.yyyy";
    case 15:
      return "d-mmm-yy";
    case 16:
      return "d-mmm";
    case 17:
      return "mmm-yy";
    case 18:
      return "h:mm AM/PM";
    case 19:
      return "h:mm:ss AM/PM";
    case 20:
      return "hh:mm";
    case 21:
      return "hh:mm:ss";
    case 22:
      return "dd.mm.yyyy hh:mm";
    case 37:
      // The second section writes the parentheses itself, so -1234 shows (1,234) with no minus;
      // Tokens drops [Red].
      return "#,##0 ;(#,##0)";
    case 38:
      return "#,##0 ;[Red](#,##0)";
    case 39:
      return "#,##0.00;(#,##0.00)";
    case 40:
      return "#,##0.00;[Red](#,##0.00)";
    case 45:
      return "mm:ss";
    case 46:
      return "[h]:mm:ss";
    case 47:
      return "mm:ss.0";
    case 48:
      return "##0.0E+0";
    default:
      return {};
  }
}

std::string FormatNumber(double value, std::string_view code, char decimalSeparator,
                         bool system1904) {
  // Infinities and NaN have no formatted form.
  if (!std::isfinite(value)) return {};
  bool ownSign = false;
  const std::vector<Token> tokens = Tokens(Section(code, value, ownSign));
  if (tokens.empty()) return {};
  // One date or time token makes the whole section a date, even if it also holds digit
  // placeholders.
  for (const Token& t : tokens)
    if (t.kind == Token::kDate || t.kind == Token::kElapsed || t.kind == Token::kAmPm)
      return FormatDate(value, tokens, decimalSeparator, system1904);
  return FormatFigures(value, tokens, decimalSeparator, ownSign);
}

}  // namespace tavrinok
