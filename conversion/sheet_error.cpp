/*
 * Maps each SheetProblem to the Russian reason that SheetError passes to std::runtime_error as its
 * message, one fixed sentence per enumerator, written to follow the file's name in what the user
 * sees.
 */
#include "conversion/sheet_error.h"

namespace tavrinok {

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
  // Reached only for a value outside the listed enumerators, such as one cast from an integer,
  // which then gets an empty reason.
  return {};
}

}  // namespace tavrinok
