/*
 * Turns text into numbers for the two grammars and upper-cases ASCII: integers come out as 32-bit
 * values from signed decimal or hexadecimal, decimals as their significant digits and a power of
 * ten that ExtendedFromDecimal rounds. Both parsers stop at a zero byte and skip leading spaces;
 * only ParseDecimal allows trailing ones.
 */
#include "conversion/text/text_rules.h"

namespace tavrinok {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::optional<std::int32_t> ParseHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    int d = HexDigitValue(c);
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(d);
    // Checked after every digit, so the 64-bit value never wraps; leading zeros cost nothing, as
    // "000000001" stays 1.
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  // Reread as two's complement: "FFFFFFFF" gives -1 and "80000000" the smallest int32.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::optional<std::int32_t> ParseSignedDecimal(std::string_view digits, bool negative) {
  if (digits.empty()) return std::nullopt;
  // The negative limit is one higher, so "-2147483648" passes while "2147483648" fails.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t value = 0;
  for (char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = AsciiUpper(c);
  return result;
}

std::optional<std::int32_t> ParseInteger(std::string_view text) {
  text = UpToZeroByte(text);
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return std::nullopt;
  text.remove_prefix(i);
  const char first = text[0];
  // A sign means decimal only, so "-$10" fails.
  if (first == '+' || first == '-') return ParseSignedDecimal(text.substr(1), first == '-');
  if (first == '$' || first == 'x' || first == 'X') return ParseHex(text.substr(1));
  // A lone "0" fails the size check here and reads as decimal 0.
  if (first == '0' && text.size() > 1 && (text[1] == 'x' || text[1] == 'X'))
    return ParseHex(text.substr(2));
  return ParseSignedDecimal(text, false);
}

std::optional<Extended> ParseDecimal(std::string_view text, char separator) {
  text = UpToZeroByte(text);
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  // The significant digits, as many as a correctly rounded result needs;
  // beyond them only "some non-zero digit followed" counts, as a 1 after the
  // kept ones. A cell of any length costs no more.
  constexpr std::size_t kKeptDigits = 64;
  std::string digits;
  std::int64_t power = 0;
  bool droppedNonZero = false;
  bool seenSeparator = false;
  const std::size_t mantissaStart = i;
  // Trace of "0.0120": the leading zero is skipped, the zero after the point lowers power to -1,
  // then "120" is kept with power -4, giving 120 * 10^-4.
  for (; i < n && (IsDigit(text[i]) || (text[i] == separator && !seenSeparator)); ++i) {
    const char c = text[i];
    if (c == separator) {
      seenSeparator = true;
    } else if (digits.empty() && c == '0') {
      power -= seenSeparator;
    } else if (digits.size() < kKeptDigits) {
      digits += c;
      power -= seenSeparator;
    } else {
      droppedNonZero |= c != '0';
      // A dropped digit before the separator still scales the value by ten.
      power += !seenSeparator;
    }
  }
  if (i == mantissaStart) return std::nullopt;
  if (droppedNonZero) {
    digits += '1';
    --power;
  }

  int exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    // Stops adding digits at 500, so the int cannot overflow.
    while (i < n && IsDigit(text[i]) && exponent < 500)
      exponent = exponent * 10 + (text[i++] - '0');
    if (negativeExponent) exponent = -exponent;
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) return std::nullopt;

  return ExtendedFromDecimal(digits, power + exponent, negative);
}

}  // namespace tavrinok
