// Temporary output files are removed when a signal ends the process, so an
// interrupted run leaves the folder as it found it.
#pragma once

#include <string>

namespace tavrinok {

// Returns false when no slot is free; the file is then only removed by the
// normal paths of the program.
bool RegisterTempFile(const std::string& path);
void UnregisterTempFile(const std::string& path);

}  // namespace tavrinok
