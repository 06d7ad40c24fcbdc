/*
 * Reads one latitude or longitude cell into exact millionths of a degree. Plain decimal degrees
 * take a fast path over the raw bytes. Anything else goes through Scanner, which folds each UTF-8
 * or Windows-1251 character to one byte: a digit, an upper-case letter, a space or a mark code.
 * ReadCoordinateText accepts an optional hemisphere word or sign, up to three numbers with
 * optional marks and an optional trailing hemisphere. Microdegrees then combines the digits in
 * integer arithmetic.
 */
#include "conversion/points/coordinate_notation.h"

#include <array>

namespace tavrinok {
namespace {

// What the scanner sees of a character: ASCII as it is (letters in upper
// case), Cyrillic letters as upper-case Windows-1251 bytes, and these for
// the marks that have many spellings.
constexpr char kDegreeMark = '\x01';
constexpr char kMinuteMark = '\'';
constexpr char kSecondMark = '"';
// Any byte the scanner cannot place becomes this code, which no rule below accepts, so the cell is
// refused.
constexpr char kUnknown = '\x7F';

// Upper-cases ASCII letters and, for bytes from 0xE0 on, the lower-case Windows-1251 Cyrillic
// range by subtracting 0x20; other bytes pass unchanged.
char FoldLetter(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c >= 0xE0) return static_cast<char>(c - 0x20);  // а to я
  return static_cast<char>(c);
}

bool IsLetter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDF);
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Keeps one folded character of look-ahead in current_, with at_ just past the bytes it came from;
// the constructor reads the first one, so Peek is valid at once.
class Scanner {
 public:
  Scanner(std::string_view text, TextEncoding encoding)
      : text_(text), utf8_(encoding == TextEncoding::kUtf8) {
    Advance();
  }
  char Peek() const { return current_; }
  // A zero byte inside the text also folds to '\0'; only when at_ has passed the last byte as well
  // is this the end.
  bool AtEnd() const { return current_ == '\0' && at_ >= text_.size(); }
  void Advance() {
    current_ = at_ < text_.size() ? Read() : '\0';
    // Two apostrophes stand for the seconds mark.
    if (current_ == kMinuteMark && at_ < text_.size() && text_[at_] == '\'') {
      // The second must be a plain ASCII apostrophe, so a typographic minute mark followed by one
      // also becomes a seconds mark.
      ++at_;
      current_ = kSecondMark;
    }
  }
  void SkipSpaces() {
    while (current_ == ' ') Advance();
  }

 private:
  char Byte() { return text_[at_++]; }
  bool Follows(std::string_view bytes) {
    if (text_.substr(at_, bytes.size()) != bytes) return false;
    at_ += bytes.size();
    return true;
  }
  char Read() {
    const auto c = static_cast<unsigned char>(Byte());
    if (c == '\t' || c == ' ') return ' ';
    if (c < 0x80) return FoldLetter(c);
    return utf8_ ? ReadUtf8(c) : ReadWindows1251(c);
  }
  static char ReadWindows1251(unsigned char c) {
    switch (c) {
      case 0xB0:
        return kDegreeMark;
      case 0xA0:
        return ' ';
      case 0x91:
      case 0x92:
        return kMinuteMark;
      case 0x93:
      case 0x94:
        return kSecondMark;
      case 0x96:
      case 0x97:
        return '-';
      default:
        // Letters from 0xC0 on are folded; the bytes from 0x80 to 0xBF that are not listed above
        // become kUnknown.
        return c >= 0xC0 ? FoldLetter(c) : kUnknown;
    }
  }
  // Marks, spaces and dashes are recognised as two-byte sequences after 0xC2 and three-byte ones
  // after 0xE2. A two-byte Cyrillic sequence after 0xD0 or 0xD1 is decoded to its code point and
  // narrowed to Windows-1251. Any other sequence gives kUnknown.
  char ReadUtf8(unsigned char c) {
    if (c == 0xC2) {
      if (Follows("\xB0") || Follows("\xBA")) return kDegreeMark;
      if (Follows("\xA0")) return ' ';
      return kUnknown;
    }
    if (c == 0xE2) {
      if (Follows("\x80\xB2") || Follows("\x80\x98") || Follows("\x80\x99")) return kMinuteMark;
      if (Follows("\x80\xB3") || Follows("\x80\x9C") || Follows("\x80\x9D")) return kSecondMark;
      if (Follows("\x88\x92") || Follows("\x80\x93") || Follows("\x80\x94")) return '-';
      return kUnknown;
    }
    if ((c == 0xD0 || c == 0xD1) && at_ < text_.size()) {
      const auto next = static_cast<unsigned char>(text_[at_]);
      // A byte that is no continuation byte is not consumed and is left for the next Read.
      if (next < 0x80 || next > 0xBF) return kUnknown;
      ++at_;
      const char narrow = ToWindows1251(((c & 0x1Fu) << 6) | (next & 0x3Fu));
      return narrow == '?' ? kUnknown : FoldLetter(static_cast<unsigned char>(narrow));
    }
    return kUnknown;
  }

  std::string_view text_;
  bool utf8_;
  std::size_t at_ = 0;
  char current_ = '\0';
};

// A number's digits, exactly: the whole part and up to kKeptDecimals of
// the fraction, with a note of any non-zero digit beyond.
constexpr int kKeptDecimals = 18;
// More significant whole digits than this make ReadNumber fail; leading zeros do not count, so
// 0053 has two.
constexpr int kMostWholeDigits = 9;
struct Number {
  std::uint64_t whole = 0;
  int wholeDigits = 0;  // significant ones
  bool separator = false;
  std::uint64_t fraction = 0;
  int decimals = 0;
  // Set when a non-zero digit follows the kept decimals; Microdegrees then rounds an apparent
  // exact half up.
  bool sticky = false;
  char mark = '\0';
};

// Reads digits, then an optional point or comma and more digits, and stops at the first other
// character; a separator with no digits after it is accepted. Eighteen decimals still fit in 64
// bits, because 10^18 is below 2^64.
bool ReadNumber(Scanner& s, Number& n) {
  for (; IsDigit(s.Peek()); s.Advance()) {
    if (n.wholeDigits == 0 && s.Peek() == '0') continue;
    if (++n.wholeDigits > kMostWholeDigits) return false;
    n.whole = n.whole * 10 + static_cast<unsigned>(s.Peek() - '0');
  }
  if (s.Peek() != '.' && s.Peek() != ',') return true;
  n.separator = true;
  for (s.Advance(); IsDigit(s.Peek()); s.Advance()) {
    if (n.decimals == kKeptDecimals) {
      n.sticky |= s.Peek() != '0';
      continue;
    }
    n.fraction = n.fraction * 10 + static_cast<unsigned>(s.Peek() - '0');
    ++n.decimals;
  }
  return true;
}

// The hemisphere's letters, dots and spaces between them dropped: +1 or -1
// for a letter of `axis`, 2 for one of the other axis, 0 for a word that
// names no hemisphere.
int ReadHemisphere(Scanner& s, Axis axis) {
  // Dots and spaces between and after the letters are skipped and consumed, so «N » reads as N. A
  // fourth letter, or a word the table lacks, gives 0.
  std::array<char, 3> word{};
  std::size_t length = 0;
  for (; IsLetter(s.Peek()) || s.Peek() == '.' || s.Peek() == ' '; s.Advance()) {
    if (!IsLetter(s.Peek())) continue;
    if (length == word.size()) return 0;
    word[length++] = s.Peek();
  }
  const std::string_view w(word.data(), length);
  struct Hemisphere {
    std::string_view name;
    Axis axis;
    int sign;
  };
  static constexpr std::array<Hemisphere, 12> kHemispheres = {{
      {"N", Axis::kLatitude, 1},
      {"S", Axis::kLatitude, -1},
      {"E", Axis::kLongitude, 1},
      {"W", Axis::kLongitude, -1},
      // С Ю В З, then с.ш. ю.ш. в.д. з.д.
      {"\xD1", Axis::kLatitude, 1},
      {"\xDE", Axis::kLatitude, -1},
      {"\xC2", Axis::kLongitude, 1},
      {"\xC7", Axis::kLongitude, -1},
      {"\xD1\xD8", Axis::kLatitude, 1},
      {"\xDE\xD8", Axis::kLatitude, -1},
      {"\xC2\xC4", Axis::kLongitude, 1},
      {"\xC7\xC4", Axis::kLongitude, -1},
  }};
  for (const Hemisphere& h : kHemispheres)
    if (w == h.name) return h.axis == axis ? h.sign : 2;
  return 0;
}

constexpr std::array<std::uint64_t, kKeptDecimals + 1> kPowersOfTen = {1ull,
                                                                       10ull,
                                                                       100ull,
                                                                       1000ull,
                                                                       10000ull,
                                                                       100000ull,
                                                                       1000000ull,
                                                                       10000000ull,
                                                                       100000000ull,
                                                                       1000000000ull,
                                                                       10000000000ull,
                                                                       100000000000ull,
                                                                       1000000000000ull,
                                                                       10000000000000ull,
                                                                       100000000000000ull,
                                                                       1000000000000000ull,
                                                                       10000000000000000ull,
                                                                       100000000000000000ull,
                                                                       1000000000000000000ull};

// degrees + minutes / 60 + seconds / 3600 in millionths, to nearest, halves
// to even, from the digits as written. In 64 bits: the decimals past the
// sixth are kept apart as a fraction of `rest`, and the whole part in
// millionths (at most nine digits of degrees times 3600, times 10^6) fits.
std::int64_t Microdegrees(const std::array<Number, 3>& numbers, int count) {
  // Folds the parts into units of the last one: unit becomes 1, 60 or 3600. For «53 12.5», whole =
  // 53 * 60 + 12 = 3192, unit = 60, millionths = 500000 and total = 3192500000. That gives
  // quotient 53208333 with rest 20, and twiceRest 40 is below 60, so the result stays 53208333.
  std::uint64_t whole = 0;
  std::uint64_t unit = 1;
  for (int i = 0; i < count; ++i) {
    whole = whole * (i == 0 ? 1 : 60) + numbers[i].whole;
    if (i > 0) unit *= 60;
  }
  const Number& last = numbers[count - 1];
  // fraction * 10^6 / 10^decimals = millionths + below / beyond.
  const int extra = last.decimals > 6 ? last.decimals - 6 : 0;
  const std::uint64_t beyond = kPowersOfTen[static_cast<std::size_t>(extra)];
  const std::uint64_t millionths =
      extra > 0 ? last.fraction / beyond
                : last.fraction * kPowersOfTen[static_cast<std::size_t>(6 - last.decimals)];
  const std::uint64_t below = extra > 0 ? last.fraction % beyond : 0;
  const std::uint64_t total = whole * 1000000u + millionths;
  std::uint64_t quotient = total / unit;
  // What is left, over unit * beyond.
  const std::uint64_t twiceRest = 2 * ((total % unit) * beyond + below);
  const std::uint64_t denominator = unit * beyond;
  // When twiceRest is greater than the denominator, the rest is above half. When they are equal,
  // it is an exact half, rounded up only when sticky is set or quotient is odd. The denominator is
  // at most 3600 * 10^12, so these products stay within 64 bits.
  if (twiceRest > denominator || (twiceRest == denominator && (last.sticky || (quotient & 1))))
    ++quotient;
  return static_cast<std::int64_t>(quotient);
}

// Only error is set; notation, sign and value keep their defaults.
CoordinateReading Fail(NotationError error) {
  CoordinateReading reading;
  reading.error = error;
  return reading;
}

// Plain decimal degrees, as most tables have them: up to three whole digits,
// perhaps after a minus, a point or a comma and digits. Millionths rounded
// half to even from the digits; false for anything else.
bool ReadPlainDegrees(std::string_view text, CoordinateReading& reading) {
  // Spaces, a plus sign, marks and letters make this return false, and such text goes to the
  // scanner. An empty text or a lone minus also gives false.
  std::size_t at = !text.empty() && text[0] == '-';
  const bool minus = at == 1;
  std::int64_t whole = 0;
  const std::size_t wholeStart = at;
  for (; at < text.size() && IsDigit(text[at]); ++at) whole = whole * 10 + (text[at] - '0');
  if (at == wholeStart || at - wholeStart > 3) return false;
  std::int64_t micro = whole * 1000000;
  if (at < text.size()) {
    if (text[at] != '.' && text[at] != ',') return false;
    constexpr int kKept = 6;  // millionths
    std::int64_t fraction = 0;
    int kept = 0;
    int next = -1;  // the seventh decimal
    bool beyond = false;
    for (++at; at < text.size(); ++at) {
      if (!IsDigit(text[at])) return false;
      const int digit = text[at] - '0';
      if (kept < kKept) {
        fraction = fraction * 10 + digit;
        ++kept;
      } else if (next < 0) {
        next = digit;
      } else {
        beyond |= digit != 0;
      }
    }
    micro += fraction * static_cast<std::int64_t>(kPowersOfTen[kKept - kept]);
    // Rounds on the seventh decimal, half to even. «12.0000005» stays at 12000000 because that is
    // even and no digit follows. «12.00000051» becomes 12000001.
    if (next > 5 || (next == 5 && (beyond || (micro & 1)))) ++micro;
  }
  reading.notation = Notation::kDegrees;
  reading.microdegrees = micro;
  // A minus on a value that rounds to zero, as in «-0.0000004», gives no negative zero.
  reading.negative = minus && micro != 0;
  return true;
}

}  // namespace

CoordinateReading ReadCoordinateText(std::string_view text, TextEncoding encoding, Axis axis) {
  CoordinateReading plain;
  if (ReadPlainDegrees(text, plain)) {
    if (plain.microdegrees > (axis == Axis::kLatitude ? 90000000 : 180000000))
      return Fail(NotationError::kAxisRange);
    return plain;
  }
  Scanner s(text, encoding);
  s.SkipSpaces();
  const bool letterFirst = IsLetter(s.Peek());
  int hemisphere = letterFirst ? ReadHemisphere(s, axis) : 0;
  // A leading word that names no hemisphere refuses the cell.
  if (letterFirst && hemisphere == 0) return Fail(NotationError::kNotACoordinate);
  bool minus = false;
  if (s.Peek() == '-' || s.Peek() == '+') {
    minus = s.Peek() == '-';
    if (letterFirst) return Fail(NotationError::kNotACoordinate);
    s.Advance();
    s.SkipSpaces();
  }
  std::array<Number, 3> numbers{};
  int count = 0;
  constexpr std::array<char, 3> kMarks = {kDegreeMark, kMinuteMark, kSecondMark};
  while (IsDigit(s.Peek())) {
    if (count == 3) return Fail(NotationError::kNotACoordinate);
    Number& n = numbers[count++];
    // Too many whole digits can only mean a value beyond either axis.
    if (!ReadNumber(s, n)) return Fail(NotationError::kAxisRange);
    s.SkipSpaces();
    if (s.Peek() == kDegreeMark || s.Peek() == kMinuteMark || s.Peek() == kSecondMark) {
      n.mark = s.Peek();
      s.Advance();
      s.SkipSpaces();
    }
  }
  if (count == 0) return Fail(NotationError::kNotACoordinate);
  if (IsLetter(s.Peek())) {
    // A trailing hemisphere is refused after a leading one or after a minus; a plus is allowed
    // with it.
    if (letterFirst || minus) return Fail(NotationError::kNotACoordinate);
    hemisphere = ReadHemisphere(s, axis);
    if (hemisphere == 0) return Fail(NotationError::kNotACoordinate);
  }
  // Anything left over, such as a kUnknown character or a second sign, refuses the cell.
  if (!s.AtEnd()) return Fail(NotationError::kNotACoordinate);
  // A letter of the other axis is reported only for text that otherwise reads.
  if (hemisphere == 2) return Fail(NotationError::kOtherAxis);
  for (int i = 0; i < count; ++i) {
    const Number& n = numbers[i];
    // Only the last number has a fraction, and a mark says what it is.
    if ((n.separator && i + 1 < count) || (n.mark != '\0' && n.mark != kMarks[i]))
      return Fail(NotationError::kNotACoordinate);
    // Whole minutes and seconds must be below 60; the fraction then cannot reach 60, so «59.9»
    // passes and «60» does not.
    if (i > 0 && n.whole >= 60) return Fail(NotationError::kMinutesRange);
  }
  if (numbers[0].wholeDigits > 3) return Fail(NotationError::kAxisRange);
  CoordinateReading reading;
  // Relies on Notation listing degrees, degrees-minutes and degrees-minutes-seconds in that order,
  // for counts 1 to 3.
  reading.notation = static_cast<Notation>(count - 1);
  reading.microdegrees = Microdegrees(numbers, count);
  const std::int64_t limit = axis == Axis::kLatitude ? 90000000 : 180000000;
  if (reading.microdegrees > limit) return Fail(NotationError::kAxisRange);
  reading.negative = (minus || hemisphere < 0) && reading.microdegrees != 0;
  return reading;
}

}  // namespace tavrinok
