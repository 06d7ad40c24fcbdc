// The words of a conversion run, shared by the converter and both window
// programs. UTF-8; PATH bytes are inserted as given.
#pragma once

#include <string>
#include <vector>

#include "conversion/points/coordinate_notation.h"
#include "conversion/run/convert_table.h"
#include "conversion/sheets/sheet_error.h"

namespace tavrinok {

std::string CannotOpenText(const std::string& path);
std::string AlreadyExistsText(const std::string& path);
std::string NoPointsText(const std::string& path);
// The likeliest reason no point was found, on a line of its own after the
// no-points warning; empty when none is known.
std::string NoPointsReason(const RunSummary& summary);
// "Файл PATH не читается: файл защищён паролем; сохраните его без пароля."
std::string UnreadableSheetText(const std::string& path, SheetProblem problem);
extern const char* const kReadyText;
// «Не указан файл путевых точек.» or «Не указан файл трека.»
std::string NoOutputNameText(RunEvents::Output output);
// For a run that wrote one of the two files, the line that names the other
// and says why it was not written; empty otherwise.
std::string UnwrittenFileNote(const RunSummary& summary);
// Said after a run that wrote SK-42 points as WGS 84.
extern const char* const kMovedFromSk42Text;
// Why a row with a spreadsheet formula without a value gives no point.
extern const char* const kFormulaWithoutValueText;
// What the no-points warning adds when every row skipped was skipped so;
// empty otherwise.
std::string FormulasNote(const RunSummary& summary);
// "Пропущены строки: 5, 17, 40 — числа в них не читаются." for a run that
// skipped lines (adding points off the globe, left out of GPX and KML, when
// there were such); empty for one that did not.
std::string SkippedLinesNote(const RunSummary& summary);
// "UTF-16LE": an encoding as the texts name it.
const char* EncodingName(TableEncoding encoding);
// "байты не в UTF-8 заменены на ?": what a remark says of its line.
std::string RemarkText(const RemarkedLine& line, TableEncoding encoding);
// «Столбцы по заголовку: Название, Широта, Долгота; координаты в градусах с
// долями» for a table read by its heading's names; empty otherwise.
std::string HeadingReadingNote(const RunSummary& summary);
// «Координаты пересчитаны из СК-42, проекция Гаусса–Крюгера, зона 7, в
// WGS 84.» after a run that read grid coordinates; empty after one that
// read none.
std::string GridText(const GridZones& zones);
// The datum line: the grid and zones the points were read in; or that they
// were moved from SK-42, and by which heading cell, or why a cell naming
// SK-42 moved nothing; empty otherwise.
std::string DatumNote(const RunSummary& summary);
// The likeliest cause a table gave no point, when the skipped rows do not
// tell it: decimal degrees in the fixed columns, or no heading; empty
// otherwise.
std::string NoPointCauseNote(const RunSummary& summary);
// After a commit that could not put every output back, a line for each:
// "a.wpt: новый; прежний сохранён как a.wpt.k3x9q2mz.tavrinok-tmp".
std::string LeftOutputsNote(const std::vector<LeftOutput>& left);
// After a run whose old files could not all be removed, a line for each:
// "Прежний файл сохранён как a.wpt.k3x9q2mz.tavrinok-tmp: удалить его не удалось."
std::string OldFilesLeftNote(const std::vector<std::string>& paths);
// What the window adds to its closing message: the heading's columns, the
// datum line, the skipped lines' note, the remarked lines, the table's
// encoding when it is not Windows-1251, the likeliest cause of no points and
// the old files left, each on a line of its own; empty when none.
std::string ClosingNote(const RunSummary& summary);

// A run told in the three modal boxes: a warning, a confirmation and an
// information box, each with its text.
class MessageBoxes : public RunEvents {
 public:
  virtual void Warning(const std::string& text) = 0;
  virtual Answer Confirmation(const std::string& text) = 0;
  virtual void Information(const std::string& text) = 0;
  // What the run wrote and skipped, just before its closing box (the
  // information, or the warning that no point was found).
  virtual void Finished(const RunSummary&) {}
  // Why a file could not be opened or created, after its warning's text:
  // " (reason)", or nothing.
  virtual std::string ReasonNote(const FileError&) { return {}; }

  void CannotOpen(const std::string& path, const FileError& why) final {
    Warning(CannotOpenText(path) + ReasonNote(why));
  }
  void NoOutputName(Output output) final { Warning(NoOutputNameText(output)); }
  Answer MayReplace(const std::string& path) final { return Confirmation(AlreadyExistsText(path)); }
  void NoPoints(const std::string& source, const RunSummary& summary) final {
    Finished(summary);
    Warning(NoPointsText(source) + NoPointsReason(summary) + FormulasNote(summary));
  }
  void Done(const RunSummary& summary) final {
    Finished(summary);
    Information(kReadyText);
  }
};

}  // namespace tavrinok
