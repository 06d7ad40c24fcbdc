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

#ifdef _WIN32
constexpr const char* kSettingsName = "в настройках Windows";
#else
constexpr const char* kSettingsName = "в настройках локали";
#endif

bool Any(const RunSummary& summary, Rejection why) {
  return std::any_of(summary.firstSkipped.begin(), summary.firstSkipped.end(),
                     [why](const SkippedLine& line) { return line.why == why; });
}

// The usual cause of a table none of whose numbers read: it was saved where
// the other decimal separator is in use.
std::string SeparatorSentence(const RunSummary& summary) {
  if (Any(summary, Rejection::kPointNotComma))
    return std::string(" Числа записаны с точкой, а ") + kSettingsName + " разделитель — запятая.";
  if (Any(summary, Rejection::kCommaNotPoint))
    return std::string(" Числа записаны с запятой, а ") + kSettingsName + " разделитель — точка.";
  return {};
}

}  // namespace

std::string NoOutputNameText(RunEvents::Output output) {
  return output == RunEvents::Output::kWaypoints ? "Не указан файл путевых точек."
                                                 : "Не указан файл трека.";
}

std::string UnwrittenFileNote(const RunSummary& summary) {
  if ((summary.waypointsWritten == 0) == (summary.tracksWritten == 0)) return {};
  if (summary.waypointsWritten == 0)
    return summary.waypointRows == 0
               ? "Файл путевых точек не создан: ни одна строка не помечена P."
               : "Файл путевых точек не создан: ни в одной строке с меткой P числа не читаются.";
  return summary.trackRows == 0
             ? "Файл трека не создан: нет строк с меткой T или без метки."
             : "Файл трека не создан: ни в одной строке трека числа не читаются.";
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
  note += Any(summary, Rejection::kOffTheGlobe)
              ? " — числа в них не читаются или точки вне земного шара."
              : " — числа в них не читаются.";
  return note + SeparatorSentence(summary);
}

}  // namespace tavrinok
