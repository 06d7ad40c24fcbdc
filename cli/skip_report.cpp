/*
 * Builds the UTF-8 report of a run's skipped and remarked lines. SkipReport first gathers the
 * heading, datum and no-point notes, and returns only those when nothing was skipped or remarked.
 * Otherwise it merges the listed skipped and remarked lines by line number. Each one is written as
 * its line number, a cell label from CellName, the cell's text through Quoted, and a reason from
 * Reason or RemarkText. Counts of unlisted lines and the totals follow, and the notes come last.
 */
#include "cli/skip_report.h"

#include <cstdio>

#include "conversion/sources/table_encoding.h"
#include "conversion/text/utf8_encoder.h"
#include "texts/run_texts.h"

namespace tavrinok::cli {
namespace {

// Rejections of a whole coordinate, as a heading's names read it.
bool WholeCoordinate(Rejection why) {
  switch (why) {
    case Rejection::kOffTheGlobe:
    case Rejection::kEmpty:
    case Rejection::kNotACoordinate:
    case Rejection::kOutOfRange:
    case Rejection::kBeyondRange:
    case Rejection::kOtherHemisphere:
      return true;
    default:
      return false;
  }
}

// The cell a grid table's refusal is about; none for others.
const char* GridCellName(Rejection why) {
  // CellName consults this first, so for these reasons the label comes from the reason alone and
  // the line's recorded field is ignored.
  switch (why) {
    case Rejection::kNorthingEmpty:
    case Rejection::kNorthingNotANumber:
    case Rejection::kShortNorthing:
    case Rejection::kOtherGrid:
      return "X";
    case Rejection::kEastingEmpty:
    case Rejection::kEastingNotANumber:
    case Rejection::kShortEasting:
    case Rejection::kMillionsOutOfRange:
    case Rejection::kEastingTooFar:
    case Rejection::kFarFromMeridian:
      return "Y";
    case Rejection::kNotAZone:
    case Rejection::kZoneOutOfRange:
    case Rejection::kZonesDisagree:
      return "зона";
    case Rejection::kNoHemisphere:
      return "полушарие";
    default:
      return nullptr;
  }
}

// Labels go in order of precedence: a grid reason's cell; then the СК-42 latitude or longitude for
// kNoWgs84Place; then the whole axis for a whole-coordinate reason on a degrees cell; then the
// field's own name. For example, kLatDegrees with kBeyondRange gives «широта», while kLatDegrees
// with kNone gives «градусы широты».
const char* CellName(Field cell, Rejection why) {
  if (const char* grid = GridCellName(why)) return grid;
  if (why == Rejection::kNoWgs84Place)
    return cell == kLatDegrees ? "широта СК-42" : "долгота СК-42";
  if ((cell == kLatDegrees || cell == kLonDegrees) && WholeCoordinate(why))
    return cell == kLatDegrees ? "широта" : "долгота";
  switch (cell) {
    case kName:
      return "название";
    case kDescription:
      return "описание";
    case kKindMarker:
      return "метка";
    case kLatDegrees:
      return "градусы широты";
    case kLatMinutes:
      return "минуты широты";
    case kLonDegrees:
      return "градусы долготы";
    case kAltitude:
      return "высота";
    // The default returns longitude minutes for kLonMinutes and for any field not listed above.
    default:
      return "минуты долготы";
  }
}

// The cell as a terminal shows it: its Windows-1251 characters in UTF-8,
// control bytes, quotes and backslashes escaped.
std::string Quoted(const std::string& cell) {
  std::string text = "\"";
  for (const char c : cell) {
    const auto byte = static_cast<unsigned char>(c);
    const char32_t character = FromWindows1251(byte);
    // Bytes of 0x80 and above are decoded as Windows-1251 and written as UTF-8 when they map to
    // U+00A0 or higher. All other control and upper bytes become \xHH, and so do the quote and
    // backslash that would break the quoting; 0x22, for example, prints as \x22.
    if (byte >= 0x80 && character >= 0xA0) {
      AppendUtf8(character, text);
    } else if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
      // This holds the four characters of \xHH plus snprintf's terminating zero.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    } else {
      text += c;
    }
  }
  return text + "\"";
}

const char* Reason(const SkippedLine& line) {
  switch (line.why) {
    // On a degrees cell this reason stands for a whole coordinate whose minutes or seconds fell
    // outside [0, 60); on a minutes cell only the range is told.
    case Rejection::kOutOfRange:
      return line.cell == kLatDegrees || line.cell == kLonDegrees ? "минуты или секунды вне [0, 60)"
                                                                  : "вне [0, 60)";
    case Rejection::kNoWgs84Place:
      return line.cell == kLatDegrees ? "вне [-90, 90], в WGS 84 не пересчитать"
                                      : "вне [-180, 180], в WGS 84 не пересчитать";
    case Rejection::kEmpty:
      return "пусто";
    case Rejection::kNotACoordinate:
      return "не координата";
    case Rejection::kBeyondRange:
      return line.cell == kLatDegrees ? "вне [-90, 90]" : "вне [-180, 180]";
    case Rejection::kOtherHemisphere:
      return line.cell == kLatDegrees ? "буква полушария долготы" : "буква полушария широты";
    case Rejection::kFormulaWithoutValue:
      return kFormulaWithoutValueText;
    case Rejection::kOffTheGlobe:
      return line.cell == kLatDegrees ? "вне [-90, 90], в GPX и KML не пишется"
                                      : "вне [-180, 180], в GPX и KML не пишется";
    case Rejection::kNorthingEmpty:
    case Rejection::kEastingEmpty:
      return "пусто";
    case Rejection::kShortNorthing:
    case Rejection::kShortEasting:
      return "нужна полная координата в метрах (Y с номером зоны в миллионах или столбец зоны), "
             "а не подпись сетки или километры";
    case Rejection::kNotAZone:
      return "не номер зоны";
    case Rejection::kNoHemisphere:
      return "для UTM нужно полушарие N или S (в ячейке зоны, как «37N», или в своём столбце)";
    case Rejection::kZoneOutOfRange:
      return "зона вне 1–60";
    case Rejection::kMillionsOutOfRange:
      return "номер зоны в миллионах вне 1–60";
    case Rejection::kZonesDisagree:
      return "не совпадает с номером зоны в миллионах Y";
    case Rejection::kEastingTooFar:
      return "500 км и дальше от осевого меридиана зоны";
    case Rejection::kFarFromMeridian:
      return "точка дальше 5° от осевого меридиана зоны; не перепутаны ли X и Y?";
    case Rejection::kOtherGrid:
      return "в заголовке названа другая система координат; читаются СК-42 (Гаусса–Крюгера) и "
             "UTM";
    // Any reason not listed, kNone included, is reported as not a number.
    default:
      return "не число";
  }
}

}  // namespace

std::string SkipReport(const RunSummary& summary) {
  std::string notes;
  for (const std::string& note :
       {HeadingReadingNote(summary), DatumNote(summary), NoPointCauseNote(summary)})
    if (!note.empty()) notes += note + "\n";
  // With nothing skipped or remarked, the result is just the notes, which is empty when there are
  // none.
  if (summary.skippedLines == 0 && summary.remarkedLines == 0) return notes;
  // A run with no known encoding is reported as Windows-1251. That choice also keeps the encoding
  // out of the summary line and decides how RemarkText renders its text.
  const TableEncoding encoding = summary.encoding.value_or(TableEncoding::kWindows1251);
  std::string report;
  // Skipped and remarked lines in the order of the table, a remark first.
  auto skipped = summary.firstSkipped.begin();
  auto remarked = summary.firstRemarked.begin();
  while (skipped != summary.firstSkipped.end() || remarked != summary.firstRemarked.end()) {
    if (remarked != summary.firstRemarked.end() &&
        (skipped == summary.firstSkipped.end() || remarked->lineNumber <= skipped->lineNumber)) {
      report += "строка " + std::to_string(remarked->lineNumber) + ": ";
      // Only a cut at a zero byte names its cell. Passing kNone skips the reason-based labels, so
      // CellName falls through to the field name.
      if (remarked->what == Remark::kCutAtZeroByte)
        report += std::string(CellName(remarked->cell, Rejection::kNone)) + " ";
      // A remark about replaced bytes shows no quoted text, only its remark text.
      if (remarked->what != Remark::kBytesReplaced) report += Quoted(remarked->text) + " — ";
      report += RemarkText(*remarked, encoding) + "\n";
      ++remarked;
    } else {
      report += "строка " + std::to_string(skipped->lineNumber) + ": " +
                CellName(skipped->cell, skipped->why) + " " + Quoted(skipped->text) + " — " +
                Reason(*skipped) + "\n";
      ++skipped;
    }
  }
  // These are lines counted but not listed: 25 skipped lines with 20 listed add «и ещё пропущено
  // строк: 5», and zero or less adds nothing.
  const auto more = summary.skippedLines - static_cast<std::int64_t>(summary.firstSkipped.size());
  if (more > 0) report += "и ещё пропущено строк: " + std::to_string(more) + "\n";
  const auto moreRemarked =
      summary.remarkedLines - static_cast<std::int64_t>(summary.firstRemarked.size());
  if (moreRemarked > 0) report += "и ещё отмечено строк: " + std::to_string(moreRemarked) + "\n";
  report += "записано путевых точек: " + std::to_string(summary.waypointsWritten) +
            ", точек трека: " + std::to_string(summary.tracksWritten) +
            "; пропущено строк: " + std::to_string(summary.skippedLines);
  if (summary.remarkedLines > 0)
    report += "; отмечено строк: " + std::to_string(summary.remarkedLines);
  if (encoding != TableEncoding::kWindows1251)
    report += std::string("; таблица прочитана в кодировке ") + EncodingName(encoding);
  return report + "\n" + notes;
}

}  // namespace tavrinok::cli
