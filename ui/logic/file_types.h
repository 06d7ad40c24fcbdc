// The kinds of file each box's dialog lists, the same in both windows.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ui/logic/main_window_logic.h"

namespace tavrinok::ui {

struct FileType {
  const char* name;  // "Путевые точки OziExplorer"
  // Without the dot; none for the last type, every file.
  std::vector<std::string> extensions;
};

// In the order listed; the first is chosen when the dialog opens.
const std::vector<FileType>& FileTypesFor(PathBox box);

// What a name typed without an extension gets while type number `chosen`
// is chosen: that type's first extension; with every file listed, the box's
// own (txt, wpt or plt).
std::string DefaultExtension(PathBox box, std::size_t chosen);

}  // namespace tavrinok::ui
