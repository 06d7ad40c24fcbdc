/*
 * Turns file error codes into Russian reasons, with a path prefix when the error names a file.
 */
#include "cli/error_words.h"

#include "cli/system.h"

namespace tavrinok::cli {

std::string FileErrorReason(int code) {
  switch (code) {
    case file_code::kNotFound:
      return "файл не найден";
    case file_code::kInvalidName:
      return "неверное имя или нет такой папки";
    case file_code::kTooManyOpen:
      return "слишком много открытых файлов";
    case file_code::kAccessDenied:
      return "нет доступа или это не обычный файл";
    case file_code::kOutOfMemory:
      return "не хватает памяти";
    case file_code::kSharingViolation:
      return "файл занят другой копией программы";
    case file_code::kNotOpen:
      return "файл не открыт";
    case file_code::kSourceChanged:
      return "исходный файл изменился во время работы";
    case file_code::kDiskFull:
      return "нет места на устройстве";
    case file_code::kDeviceError:
      return "ошибка ввода-вывода на устройстве";
    default:
      // Codes the program has no text for are the system's error numbers.
      return SystemErrorText(code);
  }
}

std::string DescribeFileError(const FileError& error) {
  // The reason comes from FileErrorReason, so a code without its own text falls back to the
  // system's words.
  const std::string text = std::string(error.what()) + " (" + FileErrorReason(error.code()) + ")";
  // An empty path drops the path and its colon, leaving only the text and the reason in
  // parentheses.
  return error.path().empty() ? text : error.path() + ": " + text;
}

}  // namespace tavrinok::cli
