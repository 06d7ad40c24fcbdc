/*
 * Builds the Russian messages a run shows: fixed texts, one-line warnings about a path, and notes
 * drawn from a RunSummary. Most note functions return an empty string when their case does not
 * arise, so a caller can gather them and drop the empty ones. ClosingNote does this for the
 * heading, datum, skipped-line, remark, encoding, cause and old-file notes, joining them with
 * newlines. Helpers in the unnamed namespaces look for rejection kinds among summary.firstSkipped,
 * list line numbers up to ten, and name columns, notations and cells.
 */
#include "texts/run_texts.h"

#include <algorithm>
#include <vector>

namespace tavrinok {

const char* const kReadyText = "Данные для загрузки в OziExplorer готовы!";
const char* const kMovedFromSk42Text = "Координаты пересчитаны из СК-42 в WGS 84.";
// Lowercase and with no final stop, since SkippedLinesNote splices it into a sentence and adds the
// stop itself.
const char* const kFormulaWithoutValueText =
    "формула без вычисленного значения: откройте и сохраните файл в Calc или Excel";

std::string CannotOpenText(const std::string& path) {
  return "Файл " + path + " открыть не удалось!";
}
std::string AlreadyExistsText(const std::string& path) {
  return "Файл " + path + " уже существует! Продолжить?";
}
std::string NoPointsText(const std::string& path) {
  return "В файле " + path + " не найдено ни одной точки!";
}
// The text begins with a newline so it can follow NoPointsText directly. It is empty when lines
// were cut into cells, and NoPointCauseNote is empty exactly when it is not, so the two never both
// speak.
std::string NoPointsReason(const RunSummary& summary) {
  if (summary.uncutLines)
    return "\nВ строках нет ни табуляций, ни «;» или «,» между ячейками: сохраните таблицу как "
           "текст с разделителями-табуляциями или как CSV.";
  return {};
}

namespace {

// Looks only at the lines kept in firstSkipped, not at every skipped line the summary counts.
bool Any(const RunSummary& summary, Rejection why) {
  return std::any_of(summary.firstSkipped.begin(), summary.firstSkipped.end(),
                     [why](const SkippedLine& line) { return line.why == why; });
}

// Rows whose numbers read can still give no point: one off the globe is
// left out of GPX and KML, and an SK-42 one beyond the poles or past 180
// degrees has no WGS 84 place.
const char* OffTheGlobeWords(const RunSummary& summary) {
  // The phrase begins with a space so it appends straight onto a clause; it is empty when neither
  // rejection is among the kept lines.
  return Any(summary, Rejection::kOffTheGlobe) || Any(summary, Rejection::kNoWgs84Place)
             ? " или точки вне земного шара"
             : "";
}

// Three rejections count as an empty cell. SkippedLinesNote uses this to choose between wording
// about empty cells and wording about unreadable numbers.
bool IsEmptyCell(Rejection why) {
  return why == Rejection::kEmpty || why == Rejection::kNorthingEmpty ||
         why == Rejection::kEastingEmpty;
}

// The usual causes of grid rows that give no point.
std::string GridSentence(const RunSummary& summary) {
  // Each sentence begins with a space, and several may be joined. The result goes after the stop
  // that SkippedLinesNote has already placed.
  std::string sentence;
  if (Any(summary, Rejection::kShortNorthing) || Any(summary, Rejection::kShortEasting))
    sentence +=
        " Нужны полные координаты в метрах, а не подписи сетки или километры; градусы читаются "
        "из столбцов «Широта» и «Долгота».";
  if (Any(summary, Rejection::kFarFromMeridian))
    sentence += " Есть точки дальше 5° от осевого меридиана зоны: не перепутаны ли X и Y?";
  if (Any(summary, Rejection::kOtherGrid))
    sentence += " Читаются только СК-42 (проекция Гаусса–Крюгера) и UTM.";
  return sentence;
}

}  // namespace

// Any output other than kWaypoints gets the track wording.
std::string NoOutputNameText(RunEvents::Output output) {
  return output == RunEvents::Output::kWaypoints ? "Не указан файл путевых точек."
                                                 : "Не указан файл трека.";
}

std::string UnwrittenFileNote(const RunSummary& summary) {
  // A note is written only when exactly one output got nothing. For example, waypointsWritten 0
  // with tracksWritten 12 goes on, while 0 with 0, or 3 with 12, returns empty here.
  if ((summary.waypointsWritten == 0) == (summary.tracksWritten == 0)) return {};
  const std::string why = std::string(" числа не читаются") + OffTheGlobeWords(summary) + ".";
  // The waypoints are the empty output here. oneDocument chooses "none in the file" over "file not
  // made", and waypointRows decides whether no row was marked P or the marked rows would not read.
  if (summary.waypointsWritten == 0) {
    const std::string what =
        summary.oneDocument ? "Путевых точек в файле нет: " : "Файл путевых точек не создан: ";
    return what + (summary.waypointRows == 0 ? "ни одна строка не помечена P."
                                             : "ни в одной строке с меткой P" + why);
  }
  // Only the tracks can be empty here, by the test at the top.
  const std::string what = summary.oneDocument ? "Трека в файле нет: " : "Файл трека не создан: ";
  return what + (summary.trackRows == 0 ? "нет строк с меткой T или без метки."
                                        : "ни в одной строке трека" + why);
}

namespace {

std::string SheetProblemText(SheetProblem problem) {
  switch (problem) {
    case SheetProblem::kPasswordProtected:
      return "файл защищён паролем; сохраните его без пароля";
    case SheetProblem::kNotSpreadsheet:
      return "это zip-архив, но не таблица .ods или .xlsx";
    case SheetProblem::kOldBinaryFormat:
      return "это документ старого формата Office (.xls); сохраните лист как .ods или .xlsx";
    case SheetProblem::kDamaged:
      return "файл таблицы повреждён или обрезан";
    case SheetProblem::kUnsupportedCompression:
      return "файл таблицы сжат неизвестным способом";
    case SheetProblem::kZipBomb:
      return "архив распаковывается в слишком большой объём (zip-бомба)";
    case SheetProblem::kEntityDeclarations:
      return "XML в файле объявляет сущности (DTD), такой файл не читается";
    case SheetProblem::kXmlTooComplex:
      return "XML в файле слишком глубоко вложен или содержит слишком длинные элементы";
    case SheetProblem::kTooManyColumns:
      return "в листе больше 16384 столбцов";
    case SheetProblem::kTooManyRows:
      return "в листе больше 1048576 строк";
    case SheetProblem::kTooManySharedStrings:
      return "общие строки книги занимают больше 256 МБ — больше, чем нужно таблице точек";
  }
  // Every case returns, so this line is reached only for a value outside the listed enumerators.
  return "файл таблицы не читается";
}

}  // namespace

std::string UnreadableSheetText(const std::string& path, SheetProblem problem) {
  return "Файл " + path + " не читается: " + SheetProblemText(problem) + ".";
}

std::string FormulasNote(const RunSummary& summary) {
  // The note is given only when formulas account for every skipped line; with no skipped lines it
  // stays empty.
  if (summary.skippedLines == 0 || summary.skippedForFormulas != summary.skippedLines) return {};
  return " В таблице формулы без вычисленных значений: откройте и сохраните файл в Calc или "
         "Excel.";
}

namespace {

// "3, 17, 40 и ещё 5": the first numbers a box has room for, of `total`.
std::string LineNumbers(const std::vector<std::int64_t>& numbers, std::int64_t total) {
  // Lists at most ten numbers and counts the rest: 14 numbers with a total of 14 list the first
  // ten and then "и ещё 4".
  constexpr std::size_t kListedInBox = 10;
  std::string list;
  const std::size_t listed = std::min(numbers.size(), kListedInBox);
  for (std::size_t i = 0; i < listed; ++i) list += (i > 0 ? ", " : "") + std::to_string(numbers[i]);
  // The total may exceed the numbers held, as when SkippedLinesNote passes summary.skippedLines: 3
  // numbers with a total of 50 list all three, then "и ещё 47".
  const auto more = total - static_cast<std::int64_t>(listed);
  if (more > 0) list += " и ещё " + std::to_string(more);
  return list;
}

// "Строки 7, 9: байты не в UTF-8 заменены на ?." for each kind of remark
// among the listed lines, then how many there were when not all are listed.
std::string RemarksNote(const RunSummary& summary, TableEncoding encoding) {
  std::string note;
  // The kinds go in this fixed order, one line each, so the note does not follow the order in
  // which lines were remarked.
  for (const Remark what :
       {Remark::kBytesReplaced, Remark::kCutAtZeroByte, Remark::kAltitudeNotWhole}) {
    std::vector<std::int64_t> numbers;
    const RemarkedLine* first = nullptr;
    for (const RemarkedLine& line : summary.firstRemarked) {
      if (line.what != what) continue;
      // The first line of a kind supplies the wording, which for these kinds depends only on the
      // kind and the encoding.
      if (!first) first = &line;
      numbers.push_back(line.lineNumber);
    }
    if (!first) continue;
    if (!note.empty()) note += '\n';
    // The total passed is the kind's own count, so no "и ещё" tail appears here; the count of
    // lines beyond firstRemarked is given once below.
    note += "Строки " + LineNumbers(numbers, static_cast<std::int64_t>(numbers.size())) + ": " +
            RemarkText(*first, encoding) + ".";
  }
  // When firstRemarked holds fewer lines than remarkedLines, the full count follows as its own
  // sentence.
  if (summary.remarkedLines > static_cast<std::int64_t>(summary.firstRemarked.size()))
    note += "\nВсего таких строк: " + std::to_string(summary.remarkedLines) + ".";
  return note;
}

}  // namespace

const char* EncodingName(TableEncoding encoding) {
  switch (encoding) {
    case TableEncoding::kUtf8:
      return "UTF-8";
    case TableEncoding::kUtf16Le:
      return "UTF-16LE";
    case TableEncoding::kUtf16Be:
      return "UTF-16BE";
    // Windows-1251 covers every encoding not named above.
    default:
      return "Windows-1251";
  }
}

std::string RemarkText(const RemarkedLine& line, TableEncoding encoding) {
  if (line.what == Remark::kCutAtZeroByte) return "число прочитано до нулевого байта в нём";
  if (line.what == Remark::kAltitudeNotWhole)
    return "высота не в целых метрах, в .wpt/.plt записано -777 (в GPX и KML она полная)";
  // Every remark other than the two above is taken as replaced bytes, and the encoding the table
  // was read in is named.
  return std::string("байты не в ") + EncodingName(encoding) + " заменены на ?";
}

std::string SkippedLinesNote(const RunSummary& summary) {
  if (summary.skippedLines == 0) return {};
  std::vector<std::int64_t> numbers;
  for (const SkippedLine& line : summary.firstSkipped) numbers.push_back(line.lineNumber);
  // summary.skippedLines is the total, so skipped lines beyond firstSkipped appear only as a
  // count.
  std::string note = "Пропущены строки: " + LineNumbers(numbers, summary.skippedLines);
  // When formulas caused every skip, that alone is the reason, and neither the grid sentence nor
  // any other wording is added.
  if (summary.skippedForFormulas == summary.skippedLines)
    return note + " — в них " + kFormulaWithoutValueText + ".";
  // Formula lines count as empty here, so a mix of empty cells and formulas still reads as empty
  // cells.
  const bool allEmpty = std::all_of(
      summary.firstSkipped.begin(), summary.firstSkipped.end(), [](const SkippedLine& line) {
        return IsEmptyCell(line.why) || line.why == Rejection::kFormulaWithoutValue;
      });
  if (allEmpty)
    note += " — в них пусты ячейки, нужные точке";
  else
    note += std::string(" — числа в них не читаются") +
            (std::any_of(summary.firstSkipped.begin(), summary.firstSkipped.end(),
                         [](const SkippedLine& line) { return IsEmptyCell(line.why); })
                 ? " или пусты"
                 : "") +
            OffTheGlobeWords(summary);
  note += ".";
  // Some but not all skips are formula ones here, since the case where all of them are returned
  // above.
  if (summary.skippedForFormulas > 0)
    note += std::string(" В части из них ") + kFormulaWithoutValueText + ".";
  // The grid sentences come after the stop, each with its leading space.
  return note + GridSentence(summary);
}

namespace {

const char* ColumnWord(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::kName:
      return "Название";
    case ColumnKind::kLatitude:
      return "Широта";
    case ColumnKind::kLongitude:
      return "Долгота";
    case ColumnKind::kNorthing:
      return "X";
    case ColumnKind::kEasting:
      return "Y";
    case ColumnKind::kZone:
      return "Зона";
    case ColumnKind::kHemisphere:
      return "Полушарие";
    case ColumnKind::kAltitude:
      return "Высота";
    case ColumnKind::kDescription:
      return "Описание";
    case ColumnKind::kMarker:
      return "Тип";
    case ColumnKind::kSymbol:
      return "Символ";
    case ColumnKind::kCategory:
      return "Категория";
    // kCount is not a column; it, like any unlisted value, gives an empty word.
    case ColumnKind::kCount:
      break;
  }
  return "";
}

const char* NotationWords(Notation notation) {
  switch (notation) {
    case Notation::kDegrees:
      return "в градусах с долями";
    case Notation::kDegreesMinutes:
      return "в градусах и минутах";
    // Every notation other than the two above is named as degrees, minutes and seconds.
    default:
      return "в градусах, минутах и секундах";
  }
}

// «ячейке «Широта СК-42» (строка 1, столбец 2)»
std::string CellWords(const DatumCell& cell) {
  // The column is zero-based and shown one-based, so column 1 prints as "столбец 2".
  return "ячейке «" + cell.text + "» (строка " + std::to_string(cell.lineNumber) + ", столбец " +
         std::to_string(cell.column + 1) + ")";
}

}  // namespace

std::string HeadingReadingNote(const RunSummary& summary) {
  // There is no note unless a heading was read.
  if (!summary.heading) return {};
  std::string note = "Столбцы по заголовку: ";
  for (std::size_t i = 0; i < summary.heading->kinds.size(); ++i)
    note += (i > 0 ? ", " : "") + std::string(ColumnWord(summary.heading->kinds[i]));
  std::string notations;
  for (const Notation n :
       {Notation::kDegrees, Notation::kDegreesMinutes, Notation::kDegreesMinutesSeconds})
    if (summary.heading->notations & (1u << static_cast<unsigned>(n)))
      notations += (notations.empty() ? "" : ", ") + std::string(NotationWords(n));
  // Without any notation bit the coordinate part is left off.
  return notations.empty() ? note : note + "; координаты " + notations;
}

std::string GridText(const GridZones& zones) {
  std::string list;
  std::size_t count = 0;
  const bool utm = zones.grid == Grid::kUtm;
  for (const auto* hemisphere : {&zones.north, &zones.south})
    for (std::size_t zone = 1; zone < hemisphere->size(); ++zone) {
      if (!hemisphere->test(zone)) continue;
      list += (count++ > 0 ? ", " : "") + std::to_string(zone);
      // Only UTM zones carry N or S; SK-42 zones stay bare numbers.
      if (utm) list += hemisphere == &zones.north ? "N" : "S";
    }
  if (count == 0) return {};
  const std::string from = utm ? "UTM" : "СК-42, проекция Гаусса–Крюгера";
  // One zone takes the singular "зона", more than one the plural "зоны".
  return "Координаты пересчитаны из " + from + (count == 1 ? ", зона " : ", зоны ") + list +
         ", в WGS 84.";
}

std::string DatumNote(const RunSummary& summary) {
  // Grid zones, when any were seen, take the place of everything about the datum cell.
  if (summary.gridZones.Any()) return GridText(summary.gridZones);
  const DatumCell& cell = summary.datumCell;
  if (summary.movedFromSk42) {
    // When no cell named SK-42, the fixed text is used, since there is no cell to cite.
    if (cell.naming != DatumNaming::kSk42) return kMovedFromSk42Text;
    return "Координаты пересчитаны из СК-42 в WGS 84: так сказано в " + CellWords(cell) + ".";
  }
  // These cases apply only when nothing was moved: a cell that also names WGS 84, or one naming
  // another datum, explains why no conversion happened.
  if (cell.naming == DatumNaming::kAlsoWgs84)
    return "Координаты не пересчитывались из СК-42: в " + CellWords(cell) + " назван и WGS 84.";
  if (cell.naming == DatumNaming::kOtherDatum)
    return "Координаты не пересчитывались: в " + CellWords(cell) +
           " названа другая система координат, не СК-42.";
  return {};
}

std::string NoPointCauseNote(const RunSummary& summary) {
  // Lines nothing cuts into cells have their own reason after the warning.
  if (summary.uncutLines) return {};
  switch (summary.noPointCause) {
    case NoPointCause::kFractionalDegrees:
      return "Вероятная причина: в ячейках градусов — градусы с долями, а ячейки минут пусты.";
    case NoPointCause::kNoHeading:
      return "Вероятная причина: столбцы не в принятом порядке, а заголовка, где названы широта и "
             "долгота, нет.";
    // No cause found gives no note.
    case NoPointCause::kNone:
      break;
  }
  return {};
}

std::string LeftOutputsNote(const std::vector<LeftOutput>& left) {
  std::string note;
  for (const LeftOutput& output : left) {
    if (!note.empty()) note += '\n';
    // Each output gets one line: whether its file is new or missing, then the old copy's path or
    // the fact that there was none.
    note += output.path + (output.isNew ? ": новый; " : ": нет файла; ");
    note += output.oldCopy.empty() ? "прежнего не было" : "прежний сохранён как " + output.oldCopy;
  }
  return note;
}

std::string OldFilesLeftNote(const std::vector<std::string>& paths) {
  std::string note;
  for (const std::string& path : paths) {
    if (!note.empty()) note += '\n';
    // Each old file that could not be deleted gets its own line.
    note += "Прежний файл сохранён как " + path + ": удалить его не удалось.";
  }
  return note;
}

std::string ClosingNote(const RunSummary& summary) {
  // The order of this list is the order of lines in the note. Empty parts are skipped when
  // joining, so they leave no blank lines.
  std::vector<std::string> lines = {HeadingReadingNote(summary), DatumNote(summary),
                                    SkippedLinesNote(summary)};
  // A run with no encoding reported counts as Windows-1251, which is also the one encoding left
  // unannounced below.
  const TableEncoding encoding = summary.encoding.value_or(TableEncoding::kWindows1251);
  lines.push_back(RemarksNote(summary, encoding));
  if (encoding != TableEncoding::kWindows1251)
    lines.push_back(std::string("Таблица прочитана в кодировке ") + EncodingName(encoding) + ".");
  lines.push_back(NoPointCauseNote(summary));
  lines.push_back(OldFilesLeftNote(summary.oldFilesLeft));
  std::string note;
  for (const std::string& line : lines)
    if (!line.empty()) note += (note.empty() ? "" : "\n") + line;
  return note;
}

}  // namespace tavrinok
