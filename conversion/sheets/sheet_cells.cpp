#include "conversion/sheets/sheet_cells.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "conversion/text/text_rules.h"
#include "conversion/text/utf8_encoder.h"

namespace tavrinok {
namespace {

// Digits a number is written out with, at most, on either side of the
// decimal separator; larger and smaller ones keep an exponent.
constexpr int kLongestWrittenOut = 30;

}  // namespace

namespace {

// A plain decimal of at most 15 significant digits (DBL_DIG) is already the
// shortest text of its double: no two such texts share a double. Most
// stored numbers are, and skip the conversions both ways.
bool IsShortestAlready(std::string_view text) {
  std::size_t i = text.starts_with('-') ? 1 : 0;
  const std::size_t first = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  const std::size_t whole = i - first;
  if (whole == 0 || (whole > 1 && text[first] == '0')) return false;
  std::size_t fraction = 0;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++fraction;
    if (fraction == 0 || text.back() == '0') return false;
  }
  const std::size_t significant = text[first] == '0' ? fraction : whole + fraction;
  // "-0" and "-0.5" keep the slow road, which writes no "-0".
  return i == text.size() && significant <= 15 && !(first == 1 && text[first] == '0');
}

}  // namespace

std::string NumberCellText(std::string_view stored, char decimalSeparator) {
  if (IsShortestAlready(stored)) {
    std::string text(stored);
    if (const auto point = text.find('.'); point != std::string::npos)
      text[point] = decimalSeparator;
    return text;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), value);
  if (error != std::errc() || end != stored.data() + stored.size() || stored.empty() ||
      !std::isfinite(value))
    return std::string(stored);
  if (value == 0) value = 0;  // no "-0"
  // The shortest digits come in scientific form and are then written out:
  // fixed notation alone gives the double's exact value above 2^53
  // (1E23 as 99999999999999991611392).
  char scientific[32];
  const auto written = std::to_chars(scientific, scientific + sizeof scientific, value,
                                     std::chars_format::scientific);
  const std::string_view form(scientific, written.ptr - scientific);
  const auto e = form.find('e');
  int exponent = 0;
  std::from_chars(form.data() + e + (form[e + 1] == '+' ? 2 : 1), form.data() + form.size(),
                  exponent);
  const bool negative = form[0] == '-';
  std::string digits(form.substr(negative ? 1 : 0, e - (negative ? 1 : 0)));
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  // Digits before the decimal separator.
  const int whole = exponent + 1;
  const auto count = static_cast<int>(digits.size());
  std::string text = negative ? "-" : "";
  if (whole > kLongestWrittenOut || -whole > kLongestWrittenOut) {
    // Written out, 1E308 would be 309 digits for every row that repeats it,
    // and a number no cell of a table of points can hold.
    text.append(digits, 0, 1);
    if (count > 1) text.append(1, decimalSeparator).append(digits, 1);
    return text.append(exponent < 0 ? "E-" : "E+").append(std::to_string(std::abs(exponent)));
  }
  if (whole <= 0) {
    text.append("0").append(1, decimalSeparator);
    text.append(static_cast<std::size_t>(-whole), '0').append(digits);
  } else if (whole >= count) {
    text.append(digits).append(static_cast<std::size_t>(whole - count), '0');
  } else {
    const auto split = static_cast<std::size_t>(whole);
    text.append(digits, 0, split).append(1, decimalSeparator).append(digits, split);
  }
  return text;
}

void CellAsField(std::string& text) {
  // A Ctrl-Z ends a text table, and for their readers the files written; a
  // TAB would split the field.
  std::replace_if(
      text.begin(), text.end(),
      [](char c) { return c == '\n' || c == '\r' || c == '\t' || c == '\x1A'; }, ' ');
  if (text.find('"') == std::string::npos) return;
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? "\"\"" : std::string_view(&c, 1);
  text = quoted + '"';
}

void DecodeOoxmlEscapes(std::string& text) {
  if (text.find("_x") == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "_x") == 0 && i + 7 <= text.size() && text[i + 6] == '_') {
      char32_t code = 0;
      bool hex = true;
      for (std::size_t k = i + 2; k < i + 6 && hex; ++k) {
        const int digit = HexDigitValue(text[k]);
        hex = digit >= 0;
        code = code * 16 + static_cast<char32_t>(digit);
      }
      if (hex && !(code >= 0xD800 && code <= 0xDFFF) && code != 0) {
        AppendUtf8(code, out);
        i += 7;
        continue;
      }
    }
    out += text[i++];
  }
  text = std::move(out);
}

}  // namespace tavrinok
