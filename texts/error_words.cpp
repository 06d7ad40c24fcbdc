/*
 * Turns a FileError into Russian text. FileErrorReason maps each code the switch lists to a fixed
 * reason and hands any other code to SystemErrorText. DescribeFileError puts the error's own text
 * first, then that reason in parentheses, with the path in front when there is one.
 */
#include "texts/error_words.h"

#include "texts/system_words.h"

namespace tavrinok {

std::string FileErrorReason(const FileError& error) {
  switch (error.code()) {
    case file_code::kNotFound:
      return "файл не найден";
    case file_code::kInvalidName:
      return "неверное имя или нет такой папки";
    case file_code::kNameTooLong:
      return "слишком длинное имя";
    case file_code::kTooManyOpen:
      return "слишком много открытых файлов";
    case file_code::kAccessDenied:
      return "нет прав доступа";
    case file_code::kWriteProtected:
      return "файловая система только для чтения";
    case file_code::kNotAFile:
      return "это не обычный файл";
    case file_code::kOtherNames:
      return "у файла есть другие имена (жёсткие ссылки), замена разделила бы их";
    case file_code::kKeepsNoMetadata:
      return "не удаётся сохранить владельца, права или атрибуты файла";
    case file_code::kSameFile:
      return "это исходный файл или другой файл результата";
    case file_code::kNoReader:
      return "этот канал никто не читает";
    case file_code::kOutOfMemory:
      return "не хватает памяти";
    case file_code::kSharingViolation:
      return "файл занят, закройте его в другой программе";
    case file_code::kNotOpen:
      return "файл не открыт";
    case file_code::kSourceChanged:
      return "исходный файл изменился во время работы";
    case file_code::kTooLarge:
      return "файл больше 1 МиБ: таким файл настроек не бывает";
    case file_code::kDiskFull:
      return "нет места на устройстве";
    case file_code::kDeviceError:
      return "ошибка ввода-вывода на устройстве";
    // Any code without a case ends here. A nonzero systemError is used before the code: an error
    // carrying systemError 5 gives SystemErrorText(5), and one carrying 0 passes code() instead.
    default:
      // On Windows the program's codes are the system's own numbers.
      return SystemErrorText(error.systemError() != 0 ? error.systemError() : error.code());
  }
}

std::string DescribeFileError(const FileError& error) {
  const std::string text = std::string(error.what()) + " (" + FileErrorReason(error) + ")";
  // An empty path drops the prefix, leaving just "what (reason)".
  return error.path().empty() ? text : error.path() + ": " + text;
}

}  // namespace tavrinok
