/*
 * Turns point texts, coordinates and altitudes into the character data and numbers that the GPX
 * and KML writers put in their XML. AppendXmlText escapes and widens text a run at a time.
 * WriteElement wraps that text in a tag, and for long texts it hands the buffer to the sink in 64
 * KiB pieces. Coordinates arrive as unsigned microdegrees with a separate sign. The longitude
 * forms and WrittenLongitude share LongitudeNegative, so Bounds sees a longitude of 180 as -180,
 * just as it is printed.
 */
#include "conversion/formats/xml_text.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "conversion/sources/table_encoding.h"
#include "conversion/text/cell_quotes.h"
#include "conversion/text/six_digits.h"

namespace tavrinok {
namespace {

constexpr std::int64_t kMillion = 1000000;

// Bytes copied as they are; the rest are looked at one by one.
constexpr auto kPlain = [] {
  // All of 0x20 through 0x7F is plain except the five bytes that need entities. Controls and high
  // bytes are left to AppendXmlText's own tests.
  std::array<bool, 256> plain{};
  for (int b = 0x20; b < 0x80; ++b) plain[b] = true;
  for (const char c : {'&', '<', '>', '"', '\''}) plain[static_cast<unsigned char>(c)] = false;
  return plain;
}();

// This is reached only for the five bytes kPlain excludes from 0x20..0x7F, so the default case is
// the apostrophe.
const char* Escaped(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    default:
      return "&apos;";
  }
}

// Every other byte below 0x20 is written as '?'.
bool AllowedControl(unsigned char b) {
  return b == '\t' || b == '\n' || b == '\r';
}

// Splits microdegrees into whole degrees and six decimals, and `negative` only adds the sign. For
// example, 53500000 gives "53.500000".
char* PutCoordinate(char* p, const Coordinate& c, bool negative) {
  if (negative) *p++ = '-';
  p = std::to_chars(p, p + kLongestDegrees, c.microdegrees / kMillion).ptr;
  *p++ = '.';
  return PutSixDigits(p, c.microdegrees % kMillion);
}

// Built whole before one append: every point has two coordinates.
void AppendCoordinate(std::string& out, const Coordinate& c, bool negative) {
  char text[kLongestCoordinate];
  out.append(text, static_cast<std::size_t>(PutCoordinate(text, c, negative) - text));
}

// A longitude of exactly 180 counts as negative so that it prints as -180.
bool LongitudeNegative(const Coordinate& longitude) {
  constexpr std::int64_t kAntimeridian = 180 * kMillion;
  return longitude.negative || longitude.microdegrees == kAntimeridian;
}

}  // namespace

void AppendXmlText(std::string& out, std::string_view text, TextEncoding encoding) {
  const bool utf8 = encoding == TextEncoding::kUtf8;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t run = i;
    // In UTF-8, every high byte except 0xEF joins the run unchecked. 0xEF may lead a forbidden
    // character, so it stops the run.
    while (run < text.size() && (kPlain[static_cast<unsigned char>(text[run])] ||
                                 (utf8 && static_cast<unsigned char>(text[run]) >= 0x80 &&
                                  static_cast<unsigned char>(text[run]) != 0xEF)))
      ++run;
    out.append(text, i, run - i);
    if (run == text.size()) break;
    i = run;
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20) {
      out += AllowedControl(b) ? static_cast<char>(b) : '?';
    } else if (b < 0x80) {
      out += Escaped(text[i]);
    } else if (!utf8) {
      std::size_t end = i + 1;
      while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) ++end;
      AppendWidened(out, text.substr(i, end - i));
      i = end;
      continue;
    } else {
      // EF BF BE and EF BF BF are U+FFFE and U+FFFF, which XML forbids.
      const bool forbidden = text.substr(i, 2) == "\xEF\xBF" && i + 2 < text.size() &&
                             static_cast<unsigned char>(text[i + 2]) >= 0xBE;
      // The '?' stands for all three bytes: i moves by two here and by one more below.
      if (forbidden) {
        out += '?';
        i += 2;
      } else {
        out += text[i];
      }
    }
    ++i;
  }
}

void AppendElement(std::string& out, std::string_view tag, std::string_view text,
                   TextEncoding encoding) {
  if (text.empty()) return;
  out += '<';
  out += tag;
  out += '>';
  AppendXmlText(out, text, encoding);
  out += "</";
  out += tag;
  out += '>';
}

void WriteElement(ByteSink& sink, std::string& buffer, std::string_view tag, std::string_view text,
                  TextEncoding encoding) {
  constexpr std::size_t kPiece = 64 * 1024;
  // A text of up to 64 KiB goes into the buffer whole, with no write to the sink.
  if (text.size() <= kPiece) return AppendElement(buffer, tag, text, encoding);
  // Cut where no character or forbidden character can be split: before an
  // ASCII byte or a UTF-8 lead.
  const auto cuttable = [&](std::size_t at) {
    const auto b = static_cast<unsigned char>(text[at]);
    return b < 0x80 || b >= 0xC0 || encoding == TextEncoding::kWindows1251;
  };
  buffer += '<';
  buffer += tag;
  buffer += '>';
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = std::min(at + kPiece, text.size());
    while (end < text.size() && !cuttable(end)) ++end;
    AppendXmlText(buffer, text.substr(at, end - at), encoding);
    at = end;
    // Flushing at 64 KiB keeps the buffer near one escaped piece. The closing tag is left in the
    // buffer.
    if (buffer.size() >= kPiece) {
      sink.Write(buffer);
      buffer.clear();
    }
  }
  buffer += "</";
  buffer += tag;
  buffer += '>';
}

void WriteCellElement(ByteSink& sink, std::string& buffer, std::string_view tag,
                      std::string_view cell, TextEncoding encoding, std::string& unquoted) {
  WriteElement(sink, buffer, tag, UnquotedCell(cell, unquoted), encoding);
}

// Prints millimetres as metres without trailing zeros: 1234500 gives "1234.5", -50 gives "-0.05"
// and 2000 gives "2". The magnitude is taken unsigned, so the smallest int64 is never negated as
// signed.
char* PutAltitude(char* p, std::int64_t millimetres) {
  if (millimetres < 0) *p++ = '-';
  const std::uint64_t magnitude =
      millimetres < 0 ? 0 - static_cast<std::uint64_t>(millimetres) : millimetres;
  p = std::to_chars(p, p + kLongestMetres, magnitude / 1000).ptr;
  if (std::uint64_t fraction = magnitude % 1000; fraction != 0) {
    *p++ = '.';
    for (std::uint64_t unit = 100; fraction != 0; unit /= 10) {
      *p++ = static_cast<char>('0' + fraction / unit);
      fraction %= unit;
    }
  }
  return p;
}

void AppendAltitude(std::string& out, std::int64_t millimetres) {
  char text[kLongestAltitude];
  out.append(text, static_cast<std::size_t>(PutAltitude(text, millimetres) - text));
}

char* PutLatitude(char* p, const Coordinate& latitude) {
  return PutCoordinate(p, latitude, latitude.negative);
}

char* PutLongitude(char* p, const Coordinate& longitude) {
  return PutCoordinate(p, longitude, LongitudeNegative(longitude));
}

void AppendLatitude(std::string& out, const Coordinate& latitude) {
  AppendCoordinate(out, latitude, latitude.negative);
}

void AppendLongitude(std::string& out, const Coordinate& longitude) {
  AppendCoordinate(out, longitude, LongitudeNegative(longitude));
}

// These are signed microdegrees as the printed text reads them, and they are the values Bounds
// compares.
std::int64_t WrittenLatitude(const Coordinate& latitude) {
  return latitude.negative ? -latitude.microdegrees : latitude.microdegrees;
}

std::int64_t WrittenLongitude(const Coordinate& longitude) {
  return LongitudeNegative(longitude) ? -longitude.microdegrees : longitude.microdegrees;
}

void Bounds::Add(const Point& point) {
  const std::int64_t latitude = WrittenLatitude(point.latitude);
  const std::int64_t longitude = WrittenLongitude(point.longitude);
  Add(Bounds{latitude, longitude, latitude, longitude, false});
}

// An empty side adds nothing, and an empty box takes the other box's corners rather than comparing
// them with its zeros.
void Bounds::Add(const Bounds& other) {
  if (other.empty) return;
  if (empty) {
    *this = other;
    return;
  }
  minLatitude = std::min(minLatitude, other.minLatitude);
  minLongitude = std::min(minLongitude, other.minLongitude);
  maxLatitude = std::max(maxLatitude, other.maxLatitude);
  maxLongitude = std::max(maxLongitude, other.maxLongitude);
}

bool Bounds::Holds(const DegreeSpan& latitude, const DegreeSpan& longitude) const {
  // No point inside is written otherwise than its value: a longitude of 180
  // (written as -180) lies beyond every box of written points.
  return !empty && latitude.low >= minLatitude && latitude.high <= maxLatitude &&
         longitude.low >= minLongitude && longitude.high <= maxLongitude;
}

// For example, -1500000 gives "-1.500000".
void AppendDegrees(std::string& out, std::int64_t microdegrees) {
  Coordinate c;
  c.microdegrees = microdegrees < 0 ? -microdegrees : microdegrees;
  AppendCoordinate(out, c, microdegrees < 0);
}

// Compares magnitudes, since the sign is kept apart. A latitude of 90000001 microdegrees is
// rejected on the latitude degrees cell, and latitude is checked first.
std::optional<RowRejection> OffTheGlobe(const Point& point) {
  if (point.latitude.microdegrees > 90 * kMillion)
    return RowRejection{kLatDegrees, Rejection::kOffTheGlobe};
  if (point.longitude.microdegrees > 180 * kMillion)
    return RowRejection{kLonDegrees, Rejection::kOffTheGlobe};
  return std::nullopt;
}

// Keeps what follows the last slash or backslash and drops the last extension. "dir\Маршрут.csv"
// gives "Маршрут", "a.b.csv" gives "a.b", and ".csv" keeps its dot.
std::string TableName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  // File names are mostly UTF-8 here and Windows-1251 on Windows.
  std::string utf8;
  // A name that is not valid UTF-8 is taken as Windows-1251 and widened.
  if (IsValidUtf8(name))
    utf8 = name;
  else
    AppendWidened(utf8, name);
  return utf8;
}

}  // namespace tavrinok
