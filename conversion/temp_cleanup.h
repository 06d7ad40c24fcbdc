// Temporary output files are removed when a signal (on Windows a console
// control event) ends the process, so an interrupted run leaves the folder as
// it found it.
#pragma once

#include <string>

namespace tavrinok {

// Returns false when no slot is free; the file is then only removed by the
// normal paths of the program.
bool RegisterTempFile(const std::string& path);
void UnregisterTempFile(const std::string& path);

// Renames a registered temporary file over `target` and unregisters it as one
// step for the cleanup: it sees the file before the rename (and removes it)
// or not at all, never a target it would then leave half replaced. False,
// with the system's error, when the rename fails.
bool RenameIntoPlace(const std::string& temp, const std::string& target);

// While one lives, an ending signal or console event waits, so that the
// outputs of a run are put in place all together or not at all.
class EndingDeferred {
 public:
  EndingDeferred();
  ~EndingDeferred();
  EndingDeferred(const EndingDeferred&) = delete;
  EndingDeferred& operator=(const EndingDeferred&) = delete;
};

}  // namespace tavrinok
