/*
 * Turns a decimal mantissa and power of ten into a sign, a 64-bit significand and a power of two,
 * rounded to nearest with ties to even, and scales such values into whole millionths. Every result
 * goes through Round, which reads any whole number offering IsZero, BitLength, Bit, AnyBitBelow
 * and Bits, with a power-of-two scale and a sticky flag for bits lost earlier. Whole, built from
 * 32-bit limbs, serves any size; where 128-bit integers exist, WideNumber serves short texts and
 * the scaling steps.
 */
#include "conversion/text/extended.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace tavrinok {
namespace {

constexpr int kSignificandBits = 64;
// The largest value's top bit, and the smallest subnormal's only one.
constexpr std::int64_t kMaxExponent = 16383;
constexpr std::int64_t kSmallestBit = -16445;
// Quotients are taken to this many bits, so that the bit below the kept ones
// and the rest are known.
constexpr int kQuotientBits = kSignificandBits + 2;

// A non-negative whole number of any size, 32 bits a limb, lowest first.
class Whole {
 public:
  explicit Whole(std::uint64_t value = 0) {
    for (; value != 0; value >>= 32) limbs_.push_back(static_cast<std::uint32_t>(value));
  }

  // Zero has no limbs: every operation leaves the top limb nonzero, which IsZero, BitLength and
  // Compare's count-first ordering rely on.
  bool IsZero() const { return limbs_.empty(); }

  std::size_t BitLength() const {
    if (limbs_.empty()) return 0;
    // The top limb's width plus 32 for each limb below it: limbs {0, 5} give 32 + 3 = 35.
    return 32 * (limbs_.size() - 1) + static_cast<std::size_t>(std::bit_width(limbs_.back()));
  }

  bool Bit(std::size_t i) const {
    const std::size_t limb = i / 32;
    return limb < limbs_.size() && ((limbs_[limb] >> (i % 32)) & 1u) != 0;
  }

  // Whole limbs below bit i come first, then the low i % 32 bits of the next: for i = 40, limb 0
  // and limb 1's lowest 8 bits.
  bool AnyBitBelow(std::size_t i) const {
    const std::size_t whole = std::min(i / 32, limbs_.size());
    for (std::size_t limb = 0; limb < whole; ++limb)
      if (limbs_[limb] != 0) return true;
    return whole < limbs_.size() && i % 32 != 0 &&
           (limbs_[whole] & ((std::uint32_t{1} << (i % 32)) - 1)) != 0;
  }

  // Up to 64 bits from bit `from` on.
  std::uint64_t Bits(std::size_t from, std::size_t count) const {
    // Three limbs cover any 64-bit window; Limb gives 0 past the top, and the third is skipped at
    // offset 0, where its shift would be 64.
    const std::size_t limb = from / 32;
    const unsigned offset = from % 32;
    std::uint64_t value = (Limb(limb) | (Limb(limb + 1) << 32)) >> offset;
    if (offset != 0) value |= Limb(limb + 2) << (64 - offset);
    return count >= 64 ? value : value & ((std::uint64_t{1} << count) - 1);
  }

  void Add(std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::size_t i = 0; carry != 0; ++i) {
      if (i == limbs_.size()) limbs_.push_back(0);
      carry += limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
  }

  void Multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      carry += static_cast<std::uint64_t>(limb) * factor;
      limb = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    // A zero factor leaves zero limbs behind, so they are dropped to keep zero limb-free.
    if (factor == 0) limbs_.clear();
  }

  // Divides in place; gives the remainder.
  std::uint32_t Divide(std::uint32_t divisor) {
    // Long division from the top limb; rest stays below the divisor, so rest shifted by 32 with a
    // limb fits 64 bits.
    std::uint64_t rest = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      rest = (rest << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(rest / divisor);
      rest %= divisor;
    }
    Trim();
    return static_cast<std::uint32_t>(rest);
  }

  void ShiftLeft(std::size_t bits) {
    if (limbs_.empty()) return;
    const std::size_t limbShift = bits / 32;
    const unsigned bitShift = bits % 32;
    limbs_.insert(limbs_.begin(), limbShift, 0);
    if (bitShift != 0) {
      std::uint32_t carry = 0;
      for (std::size_t i = limbShift; i < limbs_.size(); ++i) {
        const std::uint32_t limb = limbs_[i];
        limbs_[i] = (limb << bitShift) | carry;
        carry = limb >> (32 - bitShift);
      }
      if (carry != 0) limbs_.push_back(carry);
    }
  }

  void SetBit(std::size_t i) {
    if (limbs_.size() <= i / 32) limbs_.resize(i / 32 + 1, 0);
    limbs_[i / 32] |= std::uint32_t{1} << (i % 32);
  }

  friend int Compare(const Whole& a, const Whole& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;)
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    return 0;
  }

  // *this -= other, for other <= *this.
  void Subtract(const Whole& other) {
    // Borrow is 0 or 1; a negative limb difference gets 2^32 added back, and the top zeros are
    // trimmed.
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t d = static_cast<std::int64_t>(limbs_[i]) - borrow -
                       (i < other.limbs_.size() ? other.limbs_[i] : 0);
      borrow = d < 0;
      limbs_[i] = static_cast<std::uint32_t>(d + (borrow << 32));
    }
    Trim();
  }

 private:
  std::uint64_t Limb(std::size_t i) const { return i < limbs_.size() ? limbs_[i] : 0; }

  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<std::uint32_t> limbs_;
};

std::size_t BitLength(std::uint64_t value) {
  return static_cast<std::size_t>(std::bit_width(value));
}

#if defined(__SIZEOF_INT128__)
// Where the compiler has 128-bit integers, the usual texts (up to 19 digits,
// powers of ten up to 27) and the minutes rule need no Whole.
using Wide = unsigned __int128;

class WideNumber {
 public:
  explicit WideNumber(Wide value) : value_(value) {}
  bool IsZero() const { return value_ == 0; }
  std::size_t BitLength() const {
    const auto high = static_cast<std::uint64_t>(value_ >> 64);
    return high != 0 ? 64 + tavrinok::BitLength(high)
                     : tavrinok::BitLength(static_cast<std::uint64_t>(value_));
  }
  bool Bit(std::size_t i) const { return i < 128 && ((value_ >> i) & 1u) != 0; }
  bool AnyBitBelow(std::size_t i) const {
    return i >= 128 ? value_ != 0 : (value_ & ((Wide{1} << i) - 1)) != 0;
  }
  std::uint64_t Bits(std::size_t from, std::size_t count) const {
    const auto bits = from >= 128 ? 0 : static_cast<std::uint64_t>(value_ >> from);
    return count >= 64 ? bits : bits & ((std::uint64_t{1} << count) - 1);
  }

 private:
  Wide value_;
};

constexpr std::uint64_t PowerOfFive(std::int64_t count) {
  std::uint64_t power = 1;
  for (; count > 0; --count) power *= 5;
  return power;
}
constexpr std::int64_t kWidePowers = 27;  // 5^27 < 2^63
#endif

// (number + a part of one unit when `sticky`) * 2^scale, rounded to the
// format to nearest, ties to even; nullopt beyond its largest value.
template <typename Number>
std::optional<Extended> Round(const Number& number, std::int64_t scale, bool sticky,
                              bool negative) {
  if (number.IsZero()) return Extended{negative, 0, 0};
  const auto length = static_cast<std::int64_t>(number.BitLength());
  // top is the value's highest bit position and lowest the lowest kept: 63 below top, but never
  // below the smallest subnormal's, so tiny values keep fewer bits.
  const std::int64_t top = length - 1 + scale;
  std::int64_t lowest = std::max(top - (kSignificandBits - 1), kSmallestBit);
  const std::int64_t dropped = lowest - scale;
  std::uint64_t kept;
  if (dropped <= 0) {
    kept = number.Bits(0, static_cast<std::size_t>(length)) << -dropped;
  } else {
    const auto drop = static_cast<std::size_t>(dropped);
    kept = dropped < length ? number.Bits(drop, static_cast<std::size_t>(length - dropped)) : 0;
    // half is the first dropped bit; rest covers every bit below it and those lost before the
    // call.
    const bool half = number.Bit(drop - 1);
    const bool rest = sticky || number.AnyBitBelow(drop - 1);
    if (half && (rest || (kept & 1u) != 0)) {
      // An all-ones significand carries out: 2^65 - 1 at scale 0 keeps bits 1 to 64 and becomes
      // 2^63 at lowest 2.
      if (kept == ~std::uint64_t{0}) {
        kept = std::uint64_t{1} << (kSignificandBits - 1);
        ++lowest;
      } else {
        ++kept;
      }
    }
  }
  // Only a value below half the smallest subnormal, or exactly at that half, rounds to zero; the
  // sign is kept.
  if (kept == 0) return Extended{negative, 0, 0};
  // A kept top bit above the largest exponent means no finite value.
  if (static_cast<std::int64_t>(BitLength(kept)) - 1 + lowest > kMaxExponent) return std::nullopt;
  return Extended{negative, kept, static_cast<int>(lowest)};
}

// value / divisor rounded to the format.
Extended Divided(const Extended& value, std::uint32_t divisor) {
#if defined(__SIZEOF_INT128__)
  // A significand of 64 bits over 63 more gives a quotient of 120 and more.
  const int normalise = std::countl_zero(value.significand | 1);
  // countl_zero of significand | 1 keeps zero from asking for a shift by 64; the significand's top
  // bit moves to bit 63, then to bit 126.
  const Wide dividend = Wide{value.significand << normalise} << 63;
  return *Round(WideNumber(dividend / divisor), value.exponent - normalise - 63,
                dividend % divisor != 0, value.negative);
#else
  Whole quotient(value.significand);
  // 66 extra bits leave room below the kept ones for the half and the rest; a nonzero remainder
  // becomes sticky.
  quotient.ShiftLeft(kQuotientBits);
  const bool sticky = quotient.Divide(divisor) != 0;
  return *Round(quotient, value.exponent - kQuotientBits, sticky, value.negative);
#endif
}

Extended Multiplied(const Extended& value, std::uint32_t factor) {
#if defined(__SIZEOF_INT128__)
  return *Round(WideNumber(Wide{value.significand} * factor), value.exponent, false,
                value.negative);
#else
  Whole product(value.significand);
  product.Multiply(factor);
  return *Round(product, value.exponent, false, value.negative);
#endif
}

// To a whole number, ties to even, for |value| < 2^63.
std::int64_t Rounded(const Extended& value) {
  std::uint64_t whole;
  if (value.exponent >= 0) {
    whole = value.significand << value.exponent;
  } else if (value.exponent < -kSignificandBits) {
    whole = 0;  // below a half
  } else if (value.exponent == -kSignificandBits) {
    // At exponent -64 the value is significand / 2^64; exactly a half ties to even 0.
    const std::uint64_t half = std::uint64_t{1} << 63;
    whole = value.significand > half ? 1 : 0;
  } else {
    // Ties to even: 3 at exponent -1 is 1.5 and goes to 2; 5 at exponent -1 is 2.5 and stays 2.
    const int shift = -value.exponent;
    whole = value.significand >> shift;
    const std::uint64_t rest = value.significand & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (whole & 1u) != 0)) ++whole;
  }
  const auto magnitude = static_cast<std::int64_t>(whole);
  return value.negative ? -magnitude : magnitude;
}

// number * base^count, nine or thirteen factors at a time.
void MultiplyByPower(Whole& number, std::uint32_t base, std::uint64_t count) {
  std::uint32_t chunk = 1;
  std::uint64_t perChunk = 0;
  // The chunk grows while one more factor fits 32 bits: 10^9 for base 10, 5^13 for base 5.
  while (chunk <= 0xFFFFFFFFu / base) {
    chunk *= base;
    ++perChunk;
  }
  for (; count >= perChunk; count -= perChunk) number.Multiply(chunk);
  for (; count > 0; --count) number.Multiply(base);
}

// Beyond these powers of ten of its leading digit a value is surely above
// the largest extended value, or below the smallest subnormal's half.
constexpr std::int64_t kOverflowPower = 4933;
constexpr std::int64_t kUnderflowPower = -4952;

}  // namespace

std::optional<Extended> ExtendedFromDecimal(std::string_view digits, std::int64_t power,
                                            bool negative) {
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
  // With leading zeros gone, length counts significant digits for the bounds below; all zeros give
  // a signed zero.
  if (digits.empty()) return Extended{negative, 0, 0};
#if defined(__SIZEOF_INT128__)
  // 19 digits stay below 10^19, within 64 bits, and 5^27 times them stays within 128 bits.
  if (digits.size() <= 19 && power >= -kWidePowers && power <= kWidePowers) {
    std::uint64_t whole = 0;
    for (const char digit : digits) whole = whole * 10 + static_cast<unsigned>(digit - '0');
    // 10^p = 5^p * 2^p: the power of five fits 63 bits.
    if (power >= 0)
      return Round(WideNumber(Wide{whole} * PowerOfFive(power)), power, false, negative);
    const std::uint64_t divisor = PowerOfFive(-power);
    // A quotient of 65 bits or more: the kept 64, the half and the rest.
    const auto shift = static_cast<int>(BitLength(divisor) + 65 - BitLength(whole));
    const Wide dividend = Wide{whole} << shift;
    return Round(WideNumber(dividend / divisor), power - shift, dividend % divisor != 0, negative);
  }
#endif
  Whole number;
  for (const char digit : digits) {
    number.Multiply(10);
    number.Add(static_cast<std::uint32_t>(digit - '0'));
  }
  const auto length = static_cast<std::int64_t>(digits.size());
  if (length - 1 + power > kOverflowPower) return std::nullopt;
  if (length + power < kUnderflowPower) return Extended{negative, 0, 0};

  if (power >= 0) {
    MultiplyByPower(number, 10, static_cast<std::uint64_t>(power));
    return Round(number, 0, false, negative);
  }
  // number / 10^k = number / 5^k * 2^-k, the quotient taken to enough bits.
  const std::int64_t k = -power;
  Whole divisor(1);
  MultiplyByPower(divisor, 5, static_cast<std::uint64_t>(k));
  const auto numberBits = static_cast<std::int64_t>(number.BitLength());
  const auto divisorBits = static_cast<std::int64_t>(divisor.BitLength());
  // The shift leaves the number at least 66 bits longer than the divisor, so the quotient has the
  // kept 64, the half and more.
  const std::int64_t shift = std::max<std::int64_t>(0, divisorBits - numberBits + kQuotientBits);
  number.ShiftLeft(static_cast<std::size_t>(shift));
  Whole quotient;
  // Binary long division from the quotient's highest possible bit down: each shifted divisor that
  // fits is subtracted and its bit set, leaving the remainder in number.
  for (std::int64_t bit = numberBits + shift - divisorBits; bit >= 0; --bit) {
    Whole step = divisor;
    step.ShiftLeft(static_cast<std::size_t>(bit));
    if (Compare(number, step) >= 0) {
      number.Subtract(step);
      quotient.SetBit(static_cast<std::size_t>(bit));
    }
  }
  // The scale undoes the 2^-k of 10^-k and the shift.
  return Round(quotient, -k - shift, !number.IsZero(), negative);
}

bool IsBelow(const Extended& value, std::uint64_t limit) {
  // Any negative value is below a whole limit; zero is below every limit but 0.
  if (value.IsNegative()) return true;
  if (value.IsZero()) return limit > 0;
  const auto top = static_cast<std::int64_t>(BitLength(value.significand)) - 1 + value.exponent;
  if (top >= kSignificandBits) return false;
  // As limit is whole, value < limit exactly when floor(value) < limit; an exponent of -64 or less
  // leaves a value under 1.
  std::uint64_t whole;
  if (value.exponent >= 0)
    whole = value.significand << value.exponent;
  else if (value.exponent <= -kSignificandBits)
    whole = 0;
  else
    whole = value.significand >> -value.exponent;
  // whole <= value < whole + 1
  return whole < limit;
}

std::optional<std::int64_t> ToWhole(const Extended& value) {
  if (value.IsZero()) return 0;
  const auto top = static_cast<std::int64_t>(BitLength(value.significand)) - 1 + value.exponent;
  // Below 2^62 the value rounds to at most 2^62, inside Rounded's range.
  if (top >= 62) return std::nullopt;
  return Rounded(value);
}

std::int64_t MinutesToMillionths(const Extended& minutes) {
  if (minutes.IsZero()) return 0;
  // Below 2^-30 minutes the millionths are far below a half.
  const auto top = static_cast<std::int64_t>(BitLength(minutes.significand)) - 1 + minutes.exponent;
  if (top < -30) return 0;
  // Scaled by 10^6, divided by 60, each step rounded to 64 bits, then to a whole: 1 minute gives
  // 16666.67, so 16667.
  return Rounded(Divided(Multiplied(minutes, 1000000), 60));
}

std::int64_t DegreesToMillionths(double degrees) {
  int exponent = 0;
  // frexp gives a fraction in [0.5, 1); times 2^53 it is the exact 53-bit significand: 1.5 gives
  // 0.75 * 2^53 at exponent -52.
  const double fraction = std::frexp(std::fabs(degrees), &exponent);
  constexpr int kDoubleBits = 53;
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, kDoubleBits));
  const Extended value{degrees < 0, significand, exponent - kDoubleBits};
  return Rounded(Multiplied(value, 1000000));
}

}  // namespace tavrinok
