/*
 * Generates reproducible synthetic point tables for timing. RandomPoint draws each point from a
 * fixed-seed splitmix64 generator, and the Put functions format it through a buffered Writer,
 * either as a tab-separated source line in one of three layouts or as a unicsv line.
 * WriteSourceTable and WriteUnicsvTable each start a fresh Random, so point number i is the same
 * in every table and text. RandomPoint consumes the generator in one fixed order, so adding,
 * removing or reordering a draw changes every later point in all tables.
 */
#include "bench/table_generator.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string_view>

namespace tavrinok::bench {
namespace {

// The descriptions' words and the heading in one text of the table.
struct Words {
  std::array<std::string_view, 8> places;
  std::array<std::string_view, 4> details;
  std::string_view heading;
  std::string_view sk42Heading;  // the same with its latitude cell naming SK-42
  std::string_view namedHeading;
  std::string_view gridHeading;
};

// Windows-1251: Родник, Озеро, Брод, Мельница, Курган, Сторожка, Переправа,
// Поляна; у дороги, северный берег, старая, за оврагом; Имя, Широта, Минуты,
// Долгота, Минуты, Высота, Описание, Тип; Широта СК-42.
constexpr Words kWindows1251Words = {
    {
        "\xD0\xEE\xE4\xED\xE8\xEA",
        "\xCE\xE7\xE5\xF0\xEE",
        "\xC1\xF0\xEE\xE4",
        "\xCC\xE5\xEB\xFC\xED\xE8\xF6\xE0",
        "\xCA\xF3\xF0\xE3\xE0\xED",
        "\xD1\xF2\xEE\xF0\xEE\xE6\xEA\xE0",
        "\xCF\xE5\xF0\xE5\xEF\xF0\xE0\xE2\xE0",
        "\xCF\xEE\xEB\xFF\xED\xE0",
    },
    {
        "\xF3\x20\xE4\xEE\xF0\xEE\xE3\xE8",
        "\xF1\xE5\xE2\xE5\xF0\xED\xFB\xE9\x20\xE1\xE5\xF0\xE5\xE3",
        "\xF1\xF2\xE0\xF0\xE0\xFF",
        "\xE7\xE0\x20\xEE\xE2\xF0\xE0\xE3\xEE\xEC",
    },
    "\xC8\xEC\xFF\t\xD8\xE8\xF0\xEE\xF2\xE0\t\xCC\xE8\xED\xF3\xF2\xFB\t"
    "\xC4\xEE\xEB\xE3\xEE\xF2\xE0\t\xCC\xE8\xED\xF3\xF2\xFB\t\xC2\xFB\xF1\xEE\xF2\xE0\t"
    "\xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5\t\xD2\xE8\xEF\r\n",
    "\xC8\xEC\xFF\t\xD8\xE8\xF0\xEE\xF2\xE0 \xD1\xCA-42\t\xCC\xE8\xED\xF3\xF2\xFB\t"
    "\xC4\xEE\xEB\xE3\xEE\xF2\xE0\t\xCC\xE8\xED\xF3\xF2\xFB\t\xC2\xFB\xF1\xEE\xF2\xE0\t"
    "\xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5\t\xD2\xE8\xEF\r\n",
    "\xC8\xEC\xFF\t\xC4\xEE\xEB\xE3\xEE\xF2\xE0\t\xD8\xE8\xF0\xEE\xF2\xE0\t"
    "\xC2\xFB\xF1\xEE\xF2\xE0\t\xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5\t\xD2\xE8\xEF\r\n",
    "\xC8\xEC\xFF\tX\tY\t\xC2\xFB\xF1\xEE\xF2\xE0\t\xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5\t\xD2\xE8\xEF\r"
    "\n",
};

// The same words in UTF-8, as a spreadsheet on this platform saves them.
constexpr Words kUtf8Words = {
    {"Родник", "Озеро", "Брод", "Мельница", "Курган", "Сторожка", "Переправа", "Поляна"},
    {"у дороги", "северный берег", "старая", "за оврагом"},
    "Имя\tШирота\tМинуты\tДолгота\tМинуты\tВысота\tОписание\tТип\r\n",
    "Имя\tШирота СК-42\tМинуты\tДолгота\tМинуты\tВысота\tОписание\tТип\r\n",
    "Имя\tДолгота\tШирота\tВысота\tОписание\tТип\r\n",
    "Имя\tX\tY\tВысота\tОписание\tТип\r\n",
};

// Markers follow the index, not the generator: point i takes entry i % 6, so one point in six has
// an empty marker and T appears twice per cycle.
constexpr std::array<std::string_view, 6> kMarkers = {"P", "T", "PT", "p", "", "T"};

constexpr std::uint64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// splitmix64: fast, and the same sequence on every platform.
class Random {
 public:
  // Each call advances state_ by a fixed odd step and scrambles the result, so the n-th value
  // depends only on the seed and n.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // Gives a value in [0, bound); bound must be non-zero.
  std::uint64_t Below(std::uint64_t bound) { return Next() % bound; }

 private:
  std::uint64_t state_ = 20261216;
};

// Minutes as a spreadsheet writes them: 3 to 6 decimals, in units of the
// last decimal so both tables can be written exactly.
struct Minutes {
  std::uint64_t units;
  int decimals;
};

struct Point {
  std::uint64_t index;
  int latDegrees;
  Minutes latMinutes;
  int lonDegrees;
  Minutes lonMinutes;
  bool hasAltitude;
  int altitude;
  std::size_t place;
  std::size_t detail;
  bool quoted;  // a description the spreadsheet put in quotes for its comma
  std::string_view marker;
};

// Draws decimals first and then units below 60 * 10^decimals, so the minutes stay under 60: with 4
// decimals, units is below 600000 and prints as at most 59.9999.
Minutes RandomMinutes(Random& random) {
  const int decimals = 3 + static_cast<int>(random.Below(4));
  return {random.Below(60 * kPowersOfTen[decimals]), decimals};
}

// Every point makes eleven draws in this order, and the altitude is drawn even when hasAltitude is
// false, so the sequence stays aligned across tables. The ranges are latitude degrees 41 to 69,
// longitude degrees 19 to 178 and altitude -28 to 4501; about one point in twenty has no altitude
// and one in eight has a quoted description.
Point RandomPoint(Random& random, std::uint64_t index) {
  Point p;
  p.index = index;
  p.latDegrees = 41 + static_cast<int>(random.Below(29));
  p.latMinutes = RandomMinutes(random);
  p.lonDegrees = 19 + static_cast<int>(random.Below(160));
  p.lonMinutes = RandomMinutes(random);
  p.hasAltitude = random.Below(20) != 0;
  p.altitude = static_cast<int>(random.Below(4530)) - 28;
  p.place = random.Below(kWindows1251Words.places.size());
  p.detail = random.Below(kWindows1251Words.details.size());
  p.quoted = random.Below(8) == 0;
  p.marker = kMarkers[index % kMarkers.size()];
  return p;
}

// Buffered output with failures turned into exceptions.
class Writer {
 public:
  explicit Writer(const std::string& path) : file_(std::fopen(path.c_str(), "wb")), path_(path) {
    if (file_ == nullptr) throw std::runtime_error("cannot create " + path);
    buffer_.reserve(kFlushSize + 4096);
  }
  ~Writer() {
    if (file_ != nullptr) std::fclose(file_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Put never flushes; only EndLine does. A flush therefore always falls at a line end, and the
  // buffer passes kFlushSize by at most one line.
  void Put(std::string_view text) { buffer_ += text; }
  void Put(char c) { buffer_ += c; }
  void PutNumber(std::int64_t value) {
    char digits[24];
    buffer_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  }
  // Writes exactly width digits, zero-padded on the left and dropping any higher digits: (42, 6)
  // gives 000042 and (1234567, 6) gives 234567. width must not exceed 24.
  void PutPadded(std::uint64_t value, int width) {
    char digits[24];
    for (int i = width - 1; i >= 0; --i, value /= 10)
      digits[i] = static_cast<char>('0' + value % 10);
    buffer_.append(digits, static_cast<std::size_t>(width));
  }
  void EndLine(std::string_view end) {
    buffer_ += end;
    if (buffer_.size() >= kFlushSize) Flush();
  }
  std::uint64_t written() const { return written_ + buffer_.size(); }
  // Flushes, closes and nulls file_, so the destructor does nothing more; a failed write or close
  // throws.
  void Close() {
    Flush();
    const bool failed = std::fclose(file_) != 0;
    file_ = nullptr;
    if (failed) throw std::runtime_error("cannot write " + path_);
  }

 private:
  static constexpr std::size_t kFlushSize = 1 << 20;
  void Flush() {
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
      throw std::runtime_error("cannot write " + path_);
    written_ += buffer_.size();
    buffer_.clear();
  }

  std::FILE* file_;
  std::string path_;
  std::string buffer_;
  std::uint64_t written_ = 0;
};

// Index 1000000 wraps to WP000000, so names repeat every million points.
void PutName(Writer& out, const Point& p) {
  out.Put("WP");
  out.PutPadded(p.index % 1000000, 6);
}

// A quoted point always gets a comma after its place; withQuotes only decides whether the whole
// text is wrapped in double quotes, and the unicsv line leaves them out. The trailing index makes
// each description distinct.
void PutDescription(Writer& out, const Point& p, const Words& words, bool withQuotes) {
  const bool quote = withQuotes && p.quoted;
  if (quote) out.Put('"');
  out.Put(words.places[p.place]);
  out.Put(p.quoted ? ", " : " ");
  out.Put(words.details[p.detail]);
  out.Put(' ');
  out.PutNumber(static_cast<std::int64_t>(p.index));
  if (quote) out.Put('"');
}

// Splits units into whole and fractional minutes: units 1234567 with 5 decimals prints 12.34567.
void PutMinutes(Writer& out, Minutes m) {
  const std::uint64_t scale = kPowersOfTen[m.decimals];
  out.PutNumber(static_cast<std::int64_t>(m.units / scale));
  out.Put('.');
  out.PutPadded(m.units % scale, m.decimals);
}

// Degrees plus minutes as decimal degrees with six decimals, rounded half up.
void PutDecimalDegrees(Writer& out, int degrees, Minutes m) {
  // Computes millionths = floor(units * 10^6 / denominator + 1/2). Example: 4 decimals and units
  // 300005 (30.0005 minutes) give denominator 600000 and (600010000000 + 600000) / 1200000 =
  // 500008, so the output is degrees.500008. A result of 1000000 from minutes close to 60 carries
  // into the whole degrees.
  const std::uint64_t denominator = 60 * kPowersOfTen[m.decimals];
  const std::uint64_t millionths = (m.units * 2000000 + denominator) / (2 * denominator);
  out.PutNumber(degrees + static_cast<std::int64_t>(millionths / 1000000));
  out.Put('.');
  out.PutPadded(millionths % 1000000, 6);
}

// Altitude, description and marker, the last cells of both layouts.
void PutLineEnd(Writer& out, const Point& p, const Words& words) {
  out.Put('\t');
  if (p.hasAltitude) out.PutNumber(p.altitude);
  out.Put('\t');
  PutDescription(out, p, words, true);
  out.Put('\t');
  out.Put(p.marker);
  out.EndLine("\r\n");
}

void PutSourceLine(Writer& out, const Point& p, const Words& words) {
  PutName(out, p);
  out.Put('\t');
  out.PutNumber(p.latDegrees);
  out.Put('\t');
  PutMinutes(out, p.latMinutes);
  out.Put('\t');
  out.PutNumber(p.lonDegrees);
  out.Put('\t');
  PutMinutes(out, p.lonMinutes);
  PutLineEnd(out, p, words);
}

// The same point under a heading that names its columns, the longitude first.
void PutNamedLine(Writer& out, const Point& p, const Words& words) {
  PutName(out, p);
  out.Put('\t');
  PutDecimalDegrees(out, p.lonDegrees, p.lonMinutes);
  out.Put('\t');
  PutDecimalDegrees(out, p.latDegrees, p.latMinutes);
  PutLineEnd(out, p, words);
}

// The point in its 6-degree Gauss–Krüger zone, in metres to the
// centimetre, by the transverse Mercator projection of a sphere: near
// enough to the same place for timing a table of grid coordinates.
void PutGridLine(Writer& out, const Point& p, const Words& words) {
  // Uses one radius R. x is R * atan2(tan phi, cos dLambda), and y adds R * atanh(b), written as
  // half a log, to the zone times 10^6 plus 500000. Example: longitude 37.5 gives zone 6 + 1 = 7,
  // central meridian 39 and dLambda -1.5 degrees, so y lands a little below 7500000.
  constexpr double kRadius = 6378245;
  constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;
  const auto degrees = [](int whole, Minutes m) {
    return whole +
           static_cast<double>(m.units) / 60.0 / static_cast<double>(kPowersOfTen[m.decimals]);
  };
  const double latitude = degrees(p.latDegrees, p.latMinutes);
  const double longitude = degrees(p.lonDegrees, p.lonMinutes);
  const int zone = static_cast<int>(longitude / 6) + 1;
  const double phi = latitude * kRadiansPerDegree;
  const double dLambda = (longitude - (6 * zone - 3)) * kRadiansPerDegree;
  const double b = std::cos(phi) * std::sin(dLambda);
  const double x = kRadius * std::atan2(std::tan(phi), std::cos(dLambda));
  const double y = zone * 1e6 + 500000 + kRadius / 2 * std::log((1 + b) / (1 - b));
  PutName(out, p);
  for (const double metres : {x, y}) {
    // Rounds to whole centimetres and splits them, so 1234.567 m prints as 1234.57.
    const auto centimetres = static_cast<std::uint64_t>(std::llround(metres * 100));
    out.Put('\t');
    out.PutNumber(static_cast<std::int64_t>(centimetres / 100));
    out.Put('.');
    out.PutPadded(centimetres % 100, 2);
  }
  PutLineEnd(out, p, words);
}

// Writes decimal degrees with latitude first, ends lines with LF, and always uses the Windows-1251
// words, whatever text the source table used.
void PutUnicsvLine(Writer& out, const Point& p) {
  PutName(out, p);
  out.Put('\t');
  PutDecimalDegrees(out, p.latDegrees, p.latMinutes);
  out.Put('\t');
  PutDecimalDegrees(out, p.lonDegrees, p.lonMinutes);
  out.Put('\t');
  if (p.hasAltitude) out.PutNumber(p.altitude);
  out.Put('\t');
  PutDescription(out, p, kWindows1251Words, false);
  out.EndLine("\n");
}

}  // namespace

TableSize WriteSourceTable(const std::string& path, std::uint64_t lines, std::uint64_t minBytes,
                           TableText text, TableDatum datum, TableLayout layout) {
  const Words& words = text == TableText::kUtf8 ? kUtf8Words : kWindows1251Words;
  Writer out(path);
  // The layout picks the heading first; the datum only chooses between the two fixed-layout
  // headings, so kSk42 leaves named and grid headings unchanged.
  out.Put(layout == TableLayout::kNamed  ? words.namedHeading
          : layout == TableLayout::kGrid ? words.gridHeading
          : datum == TableDatum::kSk42   ? words.sk42Heading
                                         : words.heading);
  Random random;
  std::uint64_t index = 0;
  // A non-zero lines count gives exactly that many points. Otherwise points are added until the
  // bytes reach minBytes, so the last line may pass it, and with both at zero only the heading is
  // written.
  while (lines != 0 ? index < lines : out.written() < minBytes) {
    const Point p = RandomPoint(random, index++);
    if (layout == TableLayout::kNamed)
      PutNamedLine(out, p, words);
    else if (layout == TableLayout::kGrid)
      PutGridLine(out, p, words);
    else
      PutSourceLine(out, p, words);
  }
  // Read before Close; written() already counts the buffered bytes that Close will flush.
  const TableSize size{index, out.written()};
  out.Close();
  return size;
}

void WriteUnicsvTable(const std::string& path, std::uint64_t lines) {
  Writer out(path);
  out.EndLine("name\tlat\tlon\talt\tdesc\n");
  Random random;
  for (std::uint64_t index = 0; index < lines; ++index)
    PutUnicsvLine(out, RandomPoint(random, index));
  out.Close();
}

}  // namespace tavrinok::bench
