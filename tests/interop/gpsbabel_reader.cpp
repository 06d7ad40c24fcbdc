/*
 * Reads a file back through gpsbabel. Read has gpsbabel convert the input into a unicsv file
 * beside it, maps the header row's column names to indexes, turns each later row into a
 * ReadBackPoint by column name, and deletes the CSV. The public readers differ only in the input
 * format they pass and in whether track points are read.
 */
#include "gpsbabel_reader.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

namespace tavrinok::interop {
namespace {

// One CSV line as gpsbabel's unicsv writes it: fields in double quotes where
// needed, a doubled quote inside.
std::vector<std::string> SplitCsv(const std::string& line) {
  // The vector starts with one field, so an empty line gives a single empty field.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Inside quotes a doubled quote becomes one, so "a ""b"", c",d splits into a "b", c and d.
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

std::string Quote(const std::string& text) {
  return "'" + text + "'";
}

std::vector<ReadBackPoint> Read(const std::string& format, const std::string& path, bool track) {
  const std::string csv = path + ".csv";
  // The -t flag makes gpsbabel read the track instead of the waypoints.
  const std::string command = Quote(GpsbabelPath()) + (track ? " -t" : "") + " -i " + format +
                              " -f " + Quote(path) + " -o unicsv -F " + Quote(csv) + " 2>&1";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("gpsbabel failed: " + command);

  std::ifstream in(csv, std::ios::binary);
  std::string line;
  std::map<std::string, std::size_t> column;
  std::vector<ReadBackPoint> points;
  while (std::getline(in, line)) {
    // Binary mode keeps a CR line ending, which is removed here before splitting.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> fields = SplitCsv(line);
    // The first line is the header, and a duplicated column name keeps its last index.
    if (column.empty()) {
      for (std::size_t i = 0; i < fields.size(); ++i) column[fields[i]] = i;
      continue;
    }
    auto field = [&](const char* name) -> std::string {
      const auto it = column.find(name);
      // A missing column or a short row gives an empty string, on which std::stod throws.
      return it == column.end() || it->second >= fields.size() ? std::string() : fields[it->second];
    };
    ReadBackPoint point;
    point.name = field("Name");
    point.latitude = std::stod(field("Latitude"));
    point.longitude = std::stod(field("Longitude"));
    // An empty Altitude leaves metres unknown.
    if (const std::string alt = field("Altitude"); !alt.empty()) point.metres = std::stod(alt);
    point.description = field("Description");
    points.push_back(point);
  }
  std::filesystem::remove(csv);
  return points;
}

}  // namespace

std::string GpsbabelPath() {
  return TAVRINOK_GPSBABEL;
}

// The codec makes gpsbabel decode the file as Windows-1251, as the
// program's users write it; unicsv then writes UTF-8.
std::vector<ReadBackPoint> ReadWaypoints(const std::string& path) {
  return Read("ozi,codec=windows-1251", path, false);
}
std::vector<ReadBackPoint> ReadTrack(const std::string& path) {
  return Read("ozi,codec=windows-1251", path, true);
}

std::vector<ReadBackPoint> ReadXml(const std::string& format, const std::string& path, bool track) {
  return Read(format, path, track);
}

}  // namespace tavrinok::interop
