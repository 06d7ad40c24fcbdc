// libFuzzer target: arbitrary bytes as a source table through a whole
// conversion run, then checks on the written files that must hold for any
// input. The first byte picks the decimal separator (bit 0 set, e.g. "1" or
// "3": comma; clear, e.g. "0" or "2": point) and, with bit 1 ("2", "3"), puts
// the table after a filler line so that it starts in the last 64 bytes of the
// line reader's first 64 KiB read and its lines cross a refill. The rest of
// the input is the table.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/convert_table.h"
#include "conversion/file_layer.h"
#include "conversion/text_rules.h"

namespace {

namespace fs = std::filesystem;
using namespace tavrinok;

// Bytes outside printable ASCII as \xNN, so that the report shows zero bytes.
std::string Escaped(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

[[noreturn]] void Fail(const std::string& what, std::string_view line = {}) {
  std::fprintf(stderr, "invariant broken: %s\n  line: %s\n", what.c_str(), Escaped(line).c_str());
  std::abort();
}

class YesBoxes final : public MessageBoxes {
 public:
  void Warning(const std::string& text) override { texts.push_back(text); }
  Answer Confirmation(const std::string&) override { return Answer::kYes; }
  void Information(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

// A folder in memory, one per process, so that parallel jobs do not meet.
const fs::path& WorkFolder() {
  static const fs::path folder = [] {
    const fs::path base = fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path();
    fs::path path = base / ("tavrinok-fuzz-" + std::to_string(getpid()));
    fs::create_directories(path);
    return path;
  }();
  return folder;
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Cuts a written file into its lines; every line must end in CR LF and hold
// neither byte inside.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find("\r\n");
    if (end == std::string_view::npos) Fail("file does not end in CR LF", text);
    const std::string_view line = text.substr(0, end);
    if (line.find_first_of("\r\n") != std::string_view::npos) Fail("CR or LF inside a line", line);
    lines.push_back(line);
    text.remove_prefix(end + 2);
  }
  return lines;
}

std::size_t FieldCount(std::string_view line) {
  std::size_t commas = 0;
  for (char c : line) commas += c == ',';
  return commas + 1;
}

bool IsNumber(std::string_view text, bool allowMinus) {
  if (allowMinus && !text.empty() && text[0] == '-') text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

void CheckHeader(const std::vector<std::string_view>& lines,
                 const std::vector<std::string_view>& header) {
  if (lines.size() < header.size()) Fail("header cut short");
  for (std::size_t i = 0; i < header.size(); ++i)
    if (lines[i] != header[i]) Fail("wrong header line", lines[i]);
}

void CheckWaypoints(const std::string& text) {
  const std::vector<std::string_view> lines = Lines(text);
  CheckHeader(lines, {"OziExplorer Waypoint File Version 1.1", "WGS 84", "Reserved 2", "magellan"});
  long long previous = 0;
  for (std::size_t i = 4; i < lines.size(); ++i) {
    if (FieldCount(lines[i]) != 24) Fail("waypoint line without 24 fields", lines[i]);
    const std::string_view number = lines[i].substr(0, lines[i].find(','));
    if (!IsNumber(number, false)) Fail("waypoint number is not a number", lines[i]);
    const long long value = std::stoll(std::string(number));
    if (value < previous || value < 1) Fail("waypoint numbers decrease", lines[i]);
    previous = value;
  }
}

void CheckTrack(const std::string& text) {
  const std::vector<std::string_view> lines = Lines(text);
  CheckHeader(lines, {"OziExplorer Track Point File Version 2.1", "WGS 84", "Altitude is in Feet",
                      "Reserved 3", "0,2,255,ACTIVE LOG,0,0,2,8421376"});
  if (lines.size() < 6) Fail("no track count line");
  if (!IsNumber(lines[5], false)) Fail("track count is not a number", lines[5]);
  // The count comes from the counting pass, rejected lines included.
  if (std::stoull(std::string(lines[5])) < lines.size() - 6) Fail("more track points than counted");
  for (std::size_t i = 6; i < lines.size(); ++i)
    if (FieldCount(lines[i]) != 7) Fail("track line without 7 fields", lines[i]);
}

constexpr std::size_t kReaderBuffer = 64 * 1024;

void WriteSource(const fs::path& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if ((data[0] & 2) != 0) {
    // An incomplete line (no TAB) that the run skips.
    std::string filler(kReaderBuffer - 1 - (data[0] >> 2), 'x');
    filler += '\r';
    out << filler;
  }
  out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  SetDecimalSeparator((data[0] & 1) != 0 ? ',' : '.');
  const fs::path& folder = WorkFolder();
  const fs::path source = folder / "source.txt";
  const fs::path waypoints = folder / "points.wpt";
  const fs::path track = folder / "points.plt";
  fs::remove(waypoints);
  fs::remove(track);
  WriteSource(source, data, size);

  YesBoxes boxes;
  try {
    ConvertTable({source, waypoints, track}, boxes);
  } catch (const FileError& error) {
    // Nothing changes the source between the passes, so no file error may come.
    Fail(std::string("file error: ") + error.what());
  }
  if (boxes.texts.size() != 1) Fail("not exactly one message");
  const bool ready = boxes.texts[0] == kReadyText;
  if (!ready && boxes.texts[0] != NoPointsText(source)) Fail("unexpected message", boxes.texts[0]);

  const bool haveWaypoints = fs::exists(waypoints);
  const bool haveTrack = fs::exists(track);
  if (ready && !haveWaypoints && !haveTrack) Fail("ready without any file");
  if (haveWaypoints) CheckWaypoints(ReadWhole(waypoints));
  if (haveTrack) CheckTrack(ReadWhole(track));
  return 0;
}
