// Text, numbers and coordinates as the XML formats (GPX, KML) hold them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/formats/point_writer.h"
#include "conversion/points/point.h"

namespace tavrinok {

// `text` as XML character data in UTF-8: & < > " ' escaped, a Windows-1251
// text widened, characters XML 1.0 forbids as '?'.
void AppendXmlText(std::string& out, std::string_view text, TextEncoding encoding);

// <tag>text</tag>, as AppendXmlText writes the text; nothing for no text.
void AppendElement(std::string& out, std::string_view tag, std::string_view text,
                   TextEncoding encoding);

// AppendElement into `buffer`, which goes to `sink` a piece at a time while
// a long text is escaped: a huge cell costs no copy of its own length.
void WriteElement(ByteSink& sink, std::string& buffer, std::string_view tag, std::string_view text,
                  TextEncoding encoding);

// The same for a name or description cell, as typed: without the quoting a
// spreadsheet added (`unquoted` holds the text when it must be rebuilt).
void WriteCellElement(ByteSink& sink, std::string& buffer, std::string_view tag,
                      std::string_view cell, TextEncoding encoding, std::string& unquoted);

// Decimal degrees with six decimals, the waypoint file's digits with plain
// degrees: 053 is 53, $35 is 53. A longitude of 180 is written as -180.
// The Put forms write at `p`, into room for kLongestCoordinate bytes, and
// return the end.
constexpr std::size_t kLongestDegrees = 13;
constexpr std::size_t kLongestCoordinate = 1 + kLongestDegrees + 1 + 6;  // "-", ".", decimals
void AppendLatitude(std::string& out, const Coordinate& latitude);
void AppendLongitude(std::string& out, const Coordinate& longitude);
char* PutLatitude(char* p, const Coordinate& latitude);
char* PutLongitude(char* p, const Coordinate& longitude);
// Metres with as many of their three decimals as they need: 1234.5; Put
// into room for kLongestAltitude bytes.
constexpr std::size_t kLongestMetres = 20;
constexpr std::size_t kLongestAltitude = 1 + kLongestMetres + 1 + 3;  // "-", ".", decimals
void AppendAltitude(std::string& out, std::int64_t millimetres);
char* PutAltitude(char* p, std::int64_t millimetres);
// Signed millionths of a degree, with six decimals.
void AppendDegrees(std::string& out, std::int64_t microdegrees);

// The smallest box around the points as they are written (a longitude of
// 180 as -180), in signed millionths of a degree.
struct Bounds {
  std::int64_t minLatitude = 0;
  std::int64_t minLongitude = 0;
  std::int64_t maxLatitude = 0;
  std::int64_t maxLongitude = 0;
  bool empty = true;
  void Add(const Point& point);
  void Add(const Bounds& other);
  // Whether every point with coordinates in these spans lies inside.
  bool Holds(const DegreeSpan& latitude, const DegreeSpan& longitude) const;
};

// Latitude beyond [-90, 90] or longitude beyond [-180, 180]: the XML formats
// cannot hold the point.
std::optional<RowRejection> OffTheGlobe(const Point& point);

// The name of a table read from standard input, which has no file name.
constexpr std::string_view kStandardInputName = "Трек";

// What the table's file is called, without folder and extension, in UTF-8:
// names a track or a document.
std::string TableName(std::string_view sourcePath);

}  // namespace tavrinok
