#include "texts/run_texts.h"

#include <algorithm>

namespace tavrinok {

const char* const kReadyText = "Данные для загрузки в OziExplorer готовы!";

std::string CannotOpenText(const std::string& path) {
  return "Файл " + path + " открыть не удалось!";
}
std::string AlreadyExistsText(const std::string& path) {
  return "Файл " + path + " уже существует! Продолжить?";
}
std::string NoPointsText(const std::string& path) {
  return "В файле " + path + " не найдено ни одной точки!";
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
  }
  return "файл таблицы не читается";
}

}  // namespace

std::string UnreadableSheetText(const std::string& path, SheetProblem problem) {
  return "Файл " + path + " не читается: " + SheetProblemText(problem) + ".";
}

std::string SkippedLinesNote(const RunSummary& summary) {
  constexpr std::size_t kListedInBox = 10;
  if (summary.skippedLines == 0) return {};
  std::string note = "Пропущены строки: ";
  const std::size_t listed = std::min(summary.firstSkipped.size(), kListedInBox);
  for (std::size_t i = 0; i < listed; ++i)
    note += (i > 0 ? ", " : "") + std::to_string(summary.firstSkipped[i].lineNumber);
  const auto more = summary.skippedLines - static_cast<std::int64_t>(listed);
  if (more > 0) note += " и ещё " + std::to_string(more);
  const bool offTheGlobe =
      std::any_of(summary.firstSkipped.begin(), summary.firstSkipped.end(),
                  [](const SkippedLine& line) { return line.why == Rejection::kOffTheGlobe; });
  return note + (offTheGlobe ? " — числа в них не читаются или точки вне земного шара."
                             : " — числа в них не читаются.");
}

}  // namespace tavrinok
