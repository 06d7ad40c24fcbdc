/*
 * Turns the argument list into one Command: a conversion request with its preset answer,
 * separator, options and paths, a help or version request, or a usage error with its message.
 * ParseCommandLine scans left to right, so options may come before, between or after the three
 * file names. It returns at the first problem or at --help or --version. Option values are matched
 * by exact, case-sensitive name against the two tables through Named.
 */
#include "cli/command_line.h"

#include <array>
#include <string_view>
#include <utility>

namespace tavrinok::cli {
namespace {

constexpr std::array<std::pair<const char*, TableEncoding>, 5> kEncodingNames = {{
    {"auto", TableEncoding::kAuto},
    {"windows-1251", TableEncoding::kWindows1251},
    {"utf-8", TableEncoding::kUtf8},
    {"utf-16le", TableEncoding::kUtf16Le},
    {"utf-16be", TableEncoding::kUtf16Be},
}};

constexpr std::array<std::pair<const char*, Datum>, 3> kDatumNames = {{
    {"auto", Datum::kAuto},
    {"wgs84", Datum::kWgs84},
    {"sk42", Datum::kSk42},
}};

// The value an option's argument names, if it names one.
template <typename Value, std::size_t kCount>
std::optional<Value> Named(const std::array<std::pair<const char*, Value>, kCount>& names,
                           const std::vector<std::string>& arguments, std::size_t at) {
  // When at equals the size, the option came last with no value. That case, like an unknown name,
  // yields nothing, and the caller reports a usage error.
  if (at < arguments.size())
    for (const auto& [known, value] : names)
      if (arguments[at] == known) return value;
  return std::nullopt;
}

}  // namespace

// The exit codes listed here are the constants main returns.
const char* const kUsageText =
    "Использование: tavrinok-convert [--yes | --no] [--decimal-separator C]\n"
    "                                [--encoding E] [--datum D]\n"
    "                                ИСХОДНЫЙ_ФАЙЛ ФАЙЛ_ТОЧЕК ФАЙЛ_ТРЕКА\n"
    "               tavrinok-convert --help | --version\n"
    "\n"
    "Переводит таблицу точек (текст с разделителями-табуляциями, CSV или лист\n"
    ".ods, .xlsx) в файлы OziExplorer: путевые точки (.wpt) и трек (.plt). Файл\n"
    "результата с именем на .gpx пишется как GPX 1.1, на .kml — как KML 2.2;\n"
    "один и тот же файл .gpx или .kml принимает и точки, и трек. Исходный\n"
    "файл \"-\" — таблица со стандартного ввода.\n"
    "\n"
    "  --yes                    заменять существующие файлы результата без вопроса\n"
    "  --no                     не заменять существующие файлы результата\n"
    "  --decimal-separator C    байт, отделяющий дробную часть минут\n"
    "                           (по умолчанию десятичный знак локали); одна\n"
    "                           точка или одна запятая читаются и так\n"
    "  --encoding E             кодировка таблицы: auto (по умолчанию),\n"
    "                           windows-1251, utf-8, utf-16le или utf-16be;\n"
    "                           auto следует метке порядка байтов, без неё берёт\n"
    "                           UTF-8, если таблица им читается, иначе Windows-1251\n"
    "  --datum D                система координат таблицы: auto (по умолчанию),\n"
    "                           wgs84 или sk42; auto берёт СК-42 (Пулково 1942),\n"
    "                           если строка заголовка её называет; точки СК-42\n"
    "                           пересчитываются в WGS 84\n"
    "  --help                   показать эту справку\n"
    "  --version                показать версию программы\n"
    "  --                       дальше только файлы, даже с именем на \"-\"\n"
    "\n"
    "Код выхода: 0 готово, 1 работу остановило предупреждение, 2 отказ заменить\n"
    "файл, 3 ошибка файла (не открылся, не создался или не записался),\n"
    "нечитаемая таблица .ods/.xlsx или нехватка памяти, 64 неверный вызов.\n";

const char* const kUsageHint = "Подробнее: tavrinok-convert --help\n";

Command ParseCommandLine(const std::vector<std::string>& arguments) {
  ConvertRequest request;
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone - is shorter than two bytes, so it counts as a file name; after --, every argument is
    // a file name.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      positional.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help") {
      // Returned at once, so arguments after it are never checked.
      return ShowHelp{};
    } else if (argument == "--version") {
      return ShowVersion{};
    } else if (argument == "--yes" || argument == "--no") {
      const Preset preset = argument == "--yes" ? Preset::kYes : Preset::kNo;
      // Repeating the same choice is allowed; only --yes together with --no is an error.
      if (request.answer != Preset::kAsk && request.answer != preset)
        return UsageError{"--yes и --no исключают друг друга"};
      request.answer = preset;
    } else if (argument == "--decimal-separator") {
      // The value must be exactly one byte: "," is accepted, but ",," or an empty argument is not.
      if (i + 1 == arguments.size() || arguments[i + 1].size() != 1)
        return UsageError{"--decimal-separator — ровно один байт"};
      // Bytes the number rule already gives a meaning, or that end a cell.
      if (std::string_view("0123456789+-eE \t\r\n").find(arguments[i + 1][0]) !=
          std::string_view::npos)
        return UsageError{
            "--decimal-separator не может быть цифрой, знаком, буквой порядка или пробелом"};
      // ++i consumes the value so the loop does not read it as an argument; a repeated option
      // keeps its last value.
      request.decimalSeparator = arguments[++i][0];
    } else if (argument == "--encoding") {
      // ++i steps past the value even when Named rejects it, and a later --encoding replaces an
      // earlier one.
      const auto encoding = Named(kEncodingNames, arguments, ++i);
      if (!encoding)
        return UsageError{"--encoding — одно из auto, windows-1251, utf-8, utf-16le, utf-16be"};
      request.options.encoding = *encoding;
    } else if (argument == "--datum") {
      const auto datum = Named(kDatumNames, arguments, ++i);
      if (!datum) return UsageError{"--datum — одно из auto, wgs84, sk42"};
      request.options.datum = *datum;
    } else {
      return UsageError{"неизвестный параметр " + argument};
    }
  }
  // Counted only after all arguments are read, so a wrong number of names gets one message that
  // does not say which file is missing.
  if (positional.size() != 3) return UsageError{"нужны ИСХОДНЫЙ_ФАЙЛ, ФАЙЛ_ТОЧЕК и ФАЙЛ_ТРЕКА"};
  // An empty name is no file at all; the run would name none in its texts.
  if (positional[0].empty()) return UsageError{"не указан исходный файл"};
  if (positional[1].empty()) return UsageError{"не указан файл путевых точек"};
  if (positional[2].empty()) return UsageError{"не указан файл трека"};
  request.paths = {positional[0], positional[1], positional[2]};
  // Only the source name is checked for -; an output name of - stays an ordinary path.
  request.options.sourceIsStandardInput = positional[0] == "-";
  return request;
}

}  // namespace tavrinok::cli
