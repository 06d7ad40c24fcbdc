#include "cli/skip_report.h"

#include <cstdio>

namespace tavrinok::cli {
namespace {

const char* CellName(Field cell) {
  switch (cell) {
    case kLatDegrees:
      return "градусы широты";
    case kLatMinutes:
      return "минуты широты";
    case kLonDegrees:
      return "градусы долготы";
    default:
      return "минуты долготы";
  }
}

// The cell as a terminal can show it: Windows-1251 letters in UTF-8, control
// bytes and bytes without a letter escaped.
std::string Quoted(const std::string& cell) {
  std::string text = "\"";
  for (const char c : cell) {
    const auto byte = static_cast<unsigned char>(c);
    char32_t letter = 0;
    if (byte >= 0xC0) letter = U'А' + (byte - 0xC0);
    if (byte == 0xA8) letter = U'Ё';
    if (byte == 0xB8) letter = U'ё';
    if (letter != 0) {
      text += static_cast<char>(0xC0 | (letter >> 6));
      text += static_cast<char>(0x80 | (letter & 0x3F));
    } else if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    } else {
      text += c;
    }
  }
  return text + "\"";
}

}  // namespace

std::string SkipReport(const RunSummary& summary) {
  if (summary.skippedLines == 0) return {};
  std::string report;
  for (const SkippedLine& line : summary.firstSkipped)
    report += "строка " + std::to_string(line.lineNumber) + ": " + CellName(line.cell) + " " +
              Quoted(line.text) + " — " +
              (line.why == Rejection::kOutOfRange ? "вне [0, 60)" : "не число") + "\n";
  const auto more = summary.skippedLines - static_cast<std::int64_t>(summary.firstSkipped.size());
  if (more > 0) report += "и ещё пропущено строк: " + std::to_string(more) + "\n";
  report += "записано путевых точек: " + std::to_string(summary.waypointsWritten) +
            ", точек трека: " + std::to_string(summary.tracksWritten) +
            "; пропущено строк: " + std::to_string(summary.skippedLines) + "\n";
  return report;
}

}  // namespace tavrinok::cli
