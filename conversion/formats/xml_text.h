// Text, numbers and coordinates as the XML formats (GPX, KML) hold them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "conversion/formats/point_writer.h"
#include "conversion/points/point.h"

namespace tavrinok {

// `text` as XML character data in UTF-8: & < > " ' escaped, a Windows-1251
// text widened, characters XML 1.0 forbids as '?'. With `singleQuotes`,
// each pair of double quotes counts as one, as in a spreadsheet's quoted
// cell.
void AppendXmlText(std::string& out, std::string_view text, TextEncoding encoding,
                   bool singleQuotes = false);

// <tag>text</tag>, as AppendXmlText writes the text; nothing for no text.
void AppendElement(std::string& out, std::string_view tag, std::string_view text,
                   TextEncoding encoding, bool singleQuotes = false);

// AppendElement into `buffer`, which goes to `sink` a piece at a time while
// a long text is escaped: a huge cell costs no copy of its own length.
void WriteElement(ByteSink& sink, std::string& buffer, std::string_view tag, std::string_view text,
                  TextEncoding encoding, bool singleQuotes = false);

// A description cell's text without the spreadsheet's outer quotes.
std::string_view UnquotedDescription(std::string_view trimmed);

// Decimal degrees with six decimals, the waypoint file's digits with plain
// degrees: 053 is 53, $35 is 53. A longitude of 180 is written as -180.
void AppendLatitude(std::string& out, const Coordinate& latitude);
void AppendLongitude(std::string& out, const Coordinate& longitude);
void AppendNumber(std::string& out, std::int64_t value);

// Latitude beyond [-90, 90] or longitude beyond [-180, 180]: the XML formats
// cannot hold the point.
std::optional<RowRejection> OffTheGlobe(const Point& point);

// What the table's file is called, without folder and extension, in UTF-8:
// names a track or a document.
std::string TableName(std::string_view sourcePath);

}  // namespace tavrinok
