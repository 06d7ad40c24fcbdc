#include "conversion/text/text_rules.h"

#ifndef _WIN32
#include <locale.h>
#endif

#include <array>
#include <cmath>
#include <cstdlib>

namespace tavrinok {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexDigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::int32_t> ParseHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    int d = HexDigitValue(c);
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(d);
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::optional<std::int32_t> ParseSignedDecimal(std::string_view digits, bool negative) {
  if (digits.empty()) return std::nullopt;
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t value = 0;
  for (char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

// Powers of ten that the extended type holds exactly (5^27 < 2^64).
constexpr int kMaxExactPower = 27;
constexpr std::array<Extended, kMaxExactPower + 1> MakeExactPowers() {
  std::array<Extended, kMaxExactPower + 1> powers{};
  Extended p = 1;
  for (auto& slot : powers) {
    slot = p;
    p *= 10;
  }
  return powers;
}
constexpr auto kExactPowers = MakeExactPowers();

constexpr std::size_t kExactDigits = 19;

// Significant digits the slow path keeps; beyond them only "some non-zero
// digit followed" matters for the rounding.
constexpr std::size_t kKeptDigits = 64;

// Correctly rounded conversion of a long mantissa, in the C locale so that
// whatever locale the front end set cannot change the result.
Extended SlowConvert(std::string_view mantissa, char separator, std::int64_t exponent) {
#ifndef _WIN32
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
#endif
  std::string digits;
  bool seenSeparator = false;
  bool droppedNonZero = false;
  for (char c : mantissa) {
    if (c == separator && !seenSeparator) {
      seenSeparator = true;
    } else if (digits.empty() && c == '0') {
      exponent -= seenSeparator;
    } else if (digits.size() < kKeptDigits) {
      digits += c;
      exponent -= seenSeparator;
    } else {
      droppedNonZero |= c != '0';
      exponent += !seenSeparator;
    }
  }
  if (digits.empty()) return 0;
  if (droppedNonZero) {
    digits += '1';
    --exponent;
  }
  digits += 'e';
  digits += std::to_string(exponent);
#ifdef _WIN32
  // MinGW's own strtold, correctly rounded to the extended type; the digits
  // hold no separator or grouping a locale could read differently.
  return std::strtold(digits.c_str(), nullptr);
#else
  return strtold_l(digits.c_str(), nullptr, cLocale);
#endif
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
  if (first == '+' || first == '-') return ParseSignedDecimal(text.substr(1), first == '-');
  if (first == '$' || first == 'x' || first == 'X') return ParseHex(text.substr(1));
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

  // Up to 19 digits, leading zeros included, fit the 64-bit significand
  // exactly; longer mantissas take the slow path, so the wrap-around of the
  // running value past that does not matter.
  const std::size_t mantissaStart = i;
  std::uint64_t significand = 0;
  for (; i < n && IsDigit(text[i]) && text[i] != separator; ++i)
    significand = significand * 10 + static_cast<unsigned>(text[i] - '0');
  std::size_t digits = i - mantissaStart;
  std::int64_t scale = 0;
  if (i < n && text[i] == separator) {
    const std::size_t fractionStart = ++i;
    for (; i < n && IsDigit(text[i]); ++i)
      significand = significand * 10 + static_cast<unsigned>(text[i] - '0');
    scale = -static_cast<std::int64_t>(i - fractionStart);
    digits += i - fractionStart;
  }
  const std::string_view mantissa = text.substr(mantissaStart, i - mantissaStart);
  if (mantissa.empty()) return std::nullopt;

  int exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    while (i < n && IsDigit(text[i]) && exponent < 500)
      exponent = exponent * 10 + (text[i++] - '0');
    if (negativeExponent) exponent = -exponent;
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) return std::nullopt;

  Extended value;
  const std::int64_t power = scale + exponent;
  if (digits <= kExactDigits && power >= -kMaxExactPower && power <= kMaxExactPower) {
    // Both operands are exact, so the single operation rounds correctly.
    const auto d = static_cast<Extended>(significand);
    value = power < 0 ? d / kExactPowers[-power] : d * kExactPowers[power];
  } else {
    value = SlowConvert(mantissa, separator, exponent);
  }
  if (std::isinf(value)) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace tavrinok
