#include "ui/logic/main_window_logic.h"

#include <stdexcept>

#include "conversion/files/file_layer.h"
#include "settings/settings_file.h"
#include "settings/settings_location.h"
#include "texts/run_texts.h"
#include "ui/logic/settings_errors.h"
#include "ui/logic/window_rules.h"

namespace tavrinok::ui {

const char* const kNoSourceText = "Не указан исходный файл.";

namespace {

// A settings file error as the general error report shows it: which file,
// and why.
template <typename Step>
auto ReportingSettings(SettingsStep step, const std::string& iniFileName, Step&& run) {
  try {
    return run();
  } catch (const FileError& error) {
    throw std::runtime_error(SettingsErrorText(error, step, iniFileName));
  }
}

}  // namespace

void MainWindowLogic::FormCreate() {
  IniFileName = iniFileRule_(executablePath_);
  const bool firstStart = !FileExists(IniFileName);
  settingsUnread_ = true;
  const LoadedSettings settings = ReportingSettings(SettingsStep::kRead, IniFileName,
                                                    [this] { return LoadSettings(IniFileName); });
  settingsUnread_ = !settings.recognised;
  if (settings.found)
    loaded_ = {settings.source.value_or(""), settings.waypoints.value_or(""),
               settings.tracks.value_or("")};
  if (settings.source) view_.ShowLoadedPath(PathBox::kSource, *settings.source);
  if (settings.waypoints) view_.ShowLoadedPath(PathBox::kWaypoints, *settings.waypoints);
  if (settings.tracks) view_.ShowLoadedPath(PathBox::kTracks, *settings.tracks);
  view_.MoveTo(settings.left.value_or(0), settings.top.value_or(0));
  // A first start offers the shipped sample that reads with the user's
  // separator, so that "Делать" converts it at once; only where the settings
  // live beside it, as its folder then takes the outputs too (unlike
  // C:\Program Files).
  const std::string sample = SampleTableFor(executablePath_, decimalSeparator);
  if (firstStart && sample == SampleTableFor(IniFileName, decimalSeparator) && FileExists(sample))
    FillOutputNames(sample);
  OpenDialog1 = view_.PathIn(PathBox::kSource);
  SaveDialog1 = view_.PathIn(PathBox::kWaypoints);
  SaveDialog2 = view_.PathIn(PathBox::kTracks);
}

void MainWindowLogic::FormDestroy() {
  // A file that could not be read, or is not a settings file, keeps what it
  // holds rather than the boxes; one that holds them already stays as it is.
  if (settingsUnread_) return;
  const ConversionPaths paths = Paths();
  if (loaded_ && loaded_->source == paths.source && loaded_->waypoints == paths.waypoints &&
      loaded_->tracks == paths.tracks)
    return;
  // The configuration folder may not exist before the first save.
  ReportingSettings(SettingsStep::kCreateFolder, IniFileName,
                    [this] { CreateIniFolder(IniFileName); });
  ReportingSettings(SettingsStep::kWrite, IniFileName, [&] {
    SaveSettings(IniFileName, {paths.source, paths.waypoints, paths.tracks});
  });
}

void MainWindowLogic::Button1Click(MessageBoxes& boxes) {
  const ConversionPaths paths = Paths();
  // An empty box names no file at all; "Файл  открыть не удалось!" would
  // send the user looking for one.
  if (paths.source.empty()) return boxes.Warning(kNoSourceText);
  NotingBoxes noting(boxes);
  ConversionOptions options;
  options.decimalSeparator = decimalSeparator;
  try {
    ConvertTable(paths, noting, options);
  } catch (const SheetError& error) {
    // Planned, like a file that cannot be opened: nothing was touched.
    boxes.Warning(UnreadableSheetText(error.path(), error.problem()));
  } catch (const FileError& error) {
    if (error.left().empty()) throw;
    // The report names the files the run could not put back as they were.
    throw std::runtime_error(std::string(error.what()) + "\n" + LeftOutputsNote(error.left()));
  }
}

void MainWindowLogic::Button4Click() {
  if (const auto chosen = view_.ChooseFile(PathBox::kSource, OpenDialog1)) OpenFile(*chosen);
}

void MainWindowLogic::OpenFile(const std::string& fileName) {
  OpenDialog1 = fileName;
  FillOutputNames(fileName);
}

void MainWindowLogic::Button5Click() {
  if (const auto chosen = view_.ChooseFile(PathBox::kWaypoints, SaveDialog1)) {
    SaveDialog1 = *chosen;
    view_.ShowPath(PathBox::kWaypoints, *chosen);
  }
}

void MainWindowLogic::Button6Click() {
  if (const auto chosen = view_.ChooseFile(PathBox::kTracks, SaveDialog2)) {
    SaveDialog2 = *chosen;
    view_.ShowPath(PathBox::kTracks, *chosen);
  }
}

void MainWindowLogic::FormDropFile(const std::string& fileName) {
  FillOutputNames(fileName);
}

void MainWindowLogic::Edit2DropFile(const std::string& fileName) {
  view_.ShowPath(PathBox::kWaypoints, fileName);
}

void MainWindowLogic::Edit3DropFile(const std::string& fileName) {
  view_.ShowPath(PathBox::kTracks, fileName);
}

void MainWindowLogic::FillOutputNames(const std::string& fileName) {
  view_.ShowPath(PathBox::kSource, fileName);
  const OutputNames names = OutputNamesFor(view_.PathIn(PathBox::kSource));
  view_.ShowPath(PathBox::kWaypoints, names.waypoints);
  view_.ShowPath(PathBox::kTracks, names.tracks);
  SaveDialog1 = view_.PathIn(PathBox::kWaypoints);
  SaveDialog2 = view_.PathIn(PathBox::kTracks);
}

ConversionPaths MainWindowLogic::Paths() {
  return {view_.PathIn(PathBox::kSource), view_.PathIn(PathBox::kWaypoints),
          view_.PathIn(PathBox::kTracks)};
}

}  // namespace tavrinok::ui
