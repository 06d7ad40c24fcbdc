#include "conversion/formats/xml_text.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "conversion/sources/table_encoding.h"
#include "conversion/text/six_digits.h"

namespace tavrinok {
namespace {

constexpr std::int64_t kMillion = 1000000;

// Bytes copied as they are; the rest are looked at one by one.
constexpr auto kPlain = [] {
  std::array<bool, 256> plain{};
  for (int b = 0x20; b < 0x80; ++b) plain[b] = true;
  for (const char c : {'&', '<', '>', '"', '\''}) plain[static_cast<unsigned char>(c)] = false;
  return plain;
}();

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

bool AllowedControl(unsigned char b) {
  return b == '\t' || b == '\n' || b == '\r';
}

// Built whole before one append: every point has two coordinates.
void AppendCoordinate(std::string& out, const Coordinate& c, bool negative) {
  char text[32];  // a sign, up to 13 digits of whole degrees, "." and six digits
  char* p = text;
  if (negative) *p++ = '-';
  p = std::to_chars(p, text + sizeof text, c.microdegrees / kMillion).ptr;
  *p++ = '.';
  p = PutSixDigits(p, c.microdegrees % kMillion);
  out.append(text, static_cast<std::size_t>(p - text));
}

}  // namespace

void AppendXmlText(std::string& out, std::string_view text, TextEncoding encoding,
                   bool singleQuotes) {
  const bool utf8 = encoding == TextEncoding::kUtf8;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t run = i;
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
      if (singleQuotes && b == '"' && i + 1 < text.size() && text[i + 1] == '"') ++i;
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
                   TextEncoding encoding, bool singleQuotes) {
  if (text.empty()) return;
  out += '<';
  out += tag;
  out += '>';
  AppendXmlText(out, text, encoding, singleQuotes);
  out += "</";
  out += tag;
  out += '>';
}

void WriteElement(ByteSink& sink, std::string& buffer, std::string_view tag, std::string_view text,
                  TextEncoding encoding, bool singleQuotes) {
  constexpr std::size_t kPiece = 64 * 1024;
  if (text.size() <= kPiece) return AppendElement(buffer, tag, text, encoding, singleQuotes);
  // Cut where no character, quote pair or forbidden character can be split:
  // before an ASCII byte or a UTF-8 lead, and not after a quote.
  const auto cuttable = [&](std::size_t at) {
    const auto b = static_cast<unsigned char>(text[at]);
    return (b < 0x80 || b >= 0xC0 || encoding == TextEncoding::kWindows1251) && text[at - 1] != '"';
  };
  buffer += '<';
  buffer += tag;
  buffer += '>';
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = std::min(at + kPiece, text.size());
    while (end < text.size() && !cuttable(end)) ++end;
    AppendXmlText(buffer, text.substr(at, end - at), encoding, singleQuotes);
    at = end;
    if (buffer.size() >= kPiece) {
      sink.Write(buffer);
      buffer.clear();
    }
  }
  buffer += "</";
  buffer += tag;
  buffer += '>';
}

std::string_view UnquotedDescription(std::string_view text) {
  if (!text.empty() && text.front() == '"' && text.back() == '"')
    return text.size() == 1 ? std::string_view{} : text.substr(1, text.size() - 2);
  return text;
}

void AppendNumber(std::string& out, std::int64_t value) {
  char digits[20];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void AppendLatitude(std::string& out, const Coordinate& latitude) {
  AppendCoordinate(out, latitude, latitude.negative);
}

void AppendLongitude(std::string& out, const Coordinate& longitude) {
  constexpr std::int64_t kAntimeridian = 180 * kMillion;
  AppendCoordinate(out, longitude, longitude.negative || longitude.microdegrees == kAntimeridian);
}

std::optional<RowRejection> OffTheGlobe(const Point& point) {
  if (point.latitude.microdegrees > 90 * kMillion)
    return RowRejection{kLatDegrees, Rejection::kOffTheGlobe};
  if (point.longitude.microdegrees > 180 * kMillion)
    return RowRejection{kLonDegrees, Rejection::kOffTheGlobe};
  return std::nullopt;
}

std::string TableName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  // File names are mostly UTF-8 here and Windows-1251 on Windows.
  std::string utf8;
  if (IsValidUtf8(name))
    utf8 = name;
  else
    AppendWidened(utf8, name);
  return utf8;
}

}  // namespace tavrinok
