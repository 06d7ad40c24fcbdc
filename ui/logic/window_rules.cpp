/*
 * Decides, free of any toolkit, what the window handlers show and start: the output names from a
 * source path, the browser path from an html open command, the title stem, the centred position
 * and the sample table beside the executable. NotingBoxes passes a run's boxes on and, once
 * Finished has stored the notes, appends them to the closing box's text.
 */
#include "ui/logic/window_rules.h"

#include <algorithm>

#include "texts/error_words.h"

namespace tavrinok::ui {

const char* const kHelpText =
    "ОПИСАНИЕ РАБОТЫ ПРОГРАММЫ TAVRINOK 1.0\n"
    "\n"
    "Программа предназначена для создания файла путевых точек, на основе данных из \n"
    "текстового файла, разделенного \n"
    "табуляциями.\n"
    "\n"
    "Проще всего такой файл создать в программе Microsoft Excel.\n"
    "\n"
    "На листе Microsoft Excel заполняются данными семь колонок:\n"
    "1) название точки (латинские буквы, не более 8 символов)\n"
    "2) Широта - градусы (целое число, например 53)\n"
    "3) Широта - минуты (в формате с десятичной точкой, например 12.123)\n"
    "4) Долгота - градусы (целое число, например 50)\n"
    "5) Долгота - минуты (в формате с десятичной точкой, например 25.123)\n"
    "6) Высота (в метрах, можно оставить пустое значение)\n"
    "7) Описание точки\n"
    "\n"
    "После заполнения файла лист надо сохранить как текст с табуляциями.\n"
    "\n"
    "После этого в Tavrinok устанавливаем \"Исходный файл\" - только что сохраненный\n"
    "\n"
    "Если нужно, в \"Файл результата\" выбираем, куда сохранять файл\n"
    "\n"
    "И нажимаем кнопку \"Делать\"";

OutputNames OutputNamesFor(const std::string& source) {
  const auto dot = source.rfind('.');
  // With no dot, "route" gives "route.wpt" and "route.plt".
  if (dot == std::string::npos) return {source + ".wpt", source + ".plt"};
  // The stem keeps the dot, so "C:\data\route.txt" gives "C:\data\route.wpt" and
  // "C:\data\route.plt".
  const std::string stem = source.substr(0, dot + 1);
  return {stem + "wpt", stem + "plt"};
}

std::string BrowserProgram(std::string command) {
  const auto open = command.find('"');
  // For "\"/usr/bin/xdg-open\" \"%1\"", erasing through the first quote leaves the program
  // followed by its closing quote, and the cut below stops there, giving "/usr/bin/xdg-open".
  if (open != std::string::npos) command.erase(0, open + 1);
  const auto close = command.find('"');
  // With fewer than two quotes no closing quote is found, so the result is empty.
  command.resize(close == std::string::npos ? 0 : close);
  return command;
}

void OpenWebPage(Registry& registry, Shell& shell, const std::string& address) {
  shell.Start(BrowserProgram(registry.HtmlFileOpenCommand()), address);
}

std::string ErrorReportText(const std::string& message) {
  const bool addPeriod = !message.empty() && static_cast<unsigned char>(message.back()) > '.';
  return addPeriod ? message + "." : message;
}

std::string TitleStem(const std::string& fileName) {
  // With no dot, find gives npos and the whole name is kept.
  return fileName.substr(0, fileName.find('.'));
}

Position CentredPosition(int desktopWidth, int desktopHeight, int outerWidth, int outerHeight) {
  // For example, a desktop 1920 wide and a window 539 wide give left 690; a window wider than the
  // desktop gives 0.
  return {std::max(0, (desktopWidth - outerWidth) / 2),
          std::max(0, (desktopHeight - outerHeight) / 2)};
}

std::string SampleTableFor(const std::string& executablePath, char separator) {
  // Both separators are looked for, so Windows and POSIX paths each give their folder, slash
  // included.
  const std::size_t slash = executablePath.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? "" : executablePath.substr(0, slash + 1);
  return folder + (separator == ',' ? "points-comma.txt" : "points.txt");
}

// Only the run's closing box follows Finished, so a note is there only then.
std::string NotingBoxes::WithNote(const std::string& text) const {
  return note_.empty() ? text : text + "\n\n" + note_;
}

// As the converter reports errors: the reason in brackets after the text.
std::string NotingBoxes::ReasonNote(const FileError& error) {
  return " (" + FileErrorReason(error) + ")";
}

void NotingBoxes::Information(const std::string& text) {
  // The line about the file that was not written goes right under the text, then a blank line and
  // the closing note when there is one.
  boxes_.Information(WithNote(unwritten_.empty() ? text : text + "\n" + unwritten_));
}

}  // namespace tavrinok::ui
