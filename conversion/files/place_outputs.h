// The system's half of CommitOutputs, in commit_outputs_posix.cpp and
// commit_outputs_win32.cpp.
#pragma once

#include <vector>

#include "conversion/files/file_layer.h"

namespace tavrinok {

// Called while ending signals and console events wait. Puts every finished
// output in its file's place and is done with them; or, when one cannot be,
// puts those before it back and throws FileError, or returns the output
// whose target has appeared since it was opened.
OutputFile* PlaceOutputs(const std::vector<OutputFile*>& outputs);

}  // namespace tavrinok
