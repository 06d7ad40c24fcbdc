// The main window's handlers and what they decide, free of any toolkit:
// the Qt window and the Win32 window draw the controls, forward their events
// here and let these handlers reach the controls through MainWindowView.
#pragma once

#include <optional>
#include <string>

#include "texts/run_texts.h"

namespace tavrinok::ui {

// The three path boxes, each with its file dialog.
enum class PathBox { kSource, kWaypoints, kTracks };

class MainWindowView {
 public:
  virtual ~MainWindowView() = default;
  // The path a box holds, as the file layer takes it (UTF-8 on Windows).
  virtual std::string PathIn(PathBox box) = 0;
  // Shows a path given as the file layer takes it.
  virtual void ShowPath(PathBox box, const std::string& bytes) = 0;
  // Shows a path the settings file gave; it stays the box's path, byte for
  // byte, until the box changes.
  virtual void ShowLoadedPath(PathBox box, const std::string& bytes) = 0;
  // Runs the box's file dialog starting at `fileName`; the chosen file, or
  // nothing when cancelled.
  virtual std::optional<std::string> ChooseFile(PathBox box, const std::string& fileName) = 0;
  // Moves the window's outer top left corner.
  virtual void MoveTo(int left, int top) = 0;
};

// The warning for "Делать" with an empty source box.
extern const char* const kNoSourceText;

// Where the settings file is, from the executable's path.
using IniFileRule = std::string (*)(const std::string& executablePath);

class MainWindowLogic {
 public:
  MainWindowLogic(MainWindowView& view, std::string executablePath, IniFileRule iniFileRule)
      : view_(view), executablePath_(std::move(executablePath)), iniFileRule_(iniFileRule) {}

  // Reads the settings; decimalSeparator must be set by then.
  void FormCreate();
  void FormDestroy();
  // Converts with the boxes' paths; `boxes` are the toolkit's, and the
  // skipped lines are added to the closing message.
  void Button1Click(MessageBoxes& boxes);
  void Button4Click();
  // A file chosen as "<<" would: the program's argument ("Open with").
  void OpenFile(const std::string& fileName);
  void Button5Click();
  void Button6Click();
  // A file dropped on the window, or on the waypoint or track box.
  void FormDropFile(const std::string& fileName);
  void Edit2DropFile(const std::string& fileName);
  void Edit3DropFile(const std::string& fileName);
  void FillOutputNames(const std::string& fileName);

  std::string IniFileName;
  // Where each file dialog starts: the last file chosen in it, or what its
  // box showed when the window opened (and, for the outputs, what
  // FillOutputNames put there).
  std::string OpenDialog1;
  std::string SaveDialog1;
  std::string SaveDialog2;
  // The minutes' decimal separator: the user's regional setting, which the
  // window keeps current.
  char decimalSeparator = '.';

 private:
  ConversionPaths Paths();

  MainWindowView& view_;
  std::string executablePath_;
  IniFileRule iniFileRule_;
  // FormCreate could not read the settings file, or it was not one.
  bool settingsUnread_ = false;
  std::optional<ConversionPaths> loaded_;  // what the settings file held
};

}  // namespace tavrinok::ui
