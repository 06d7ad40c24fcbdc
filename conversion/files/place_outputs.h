// The system's half of CommitOutputs, in commit_outputs_posix.cpp and
// commit_outputs_win32.cpp.
#pragma once

#include <string>
#include <vector>

#include "conversion/files/file_layer.h"

namespace tavrinok {

// Called while ending signals and console events wait. Puts every finished
// output in its file's place and is done with them; or, when one cannot be,
// puts those before it back and throws FileError, or returns the output
// whose target is no longer the file it recorded. Old files that could not
// be removed once all are in place go to `oldFilesLeft`.
OutputFile* PlaceOutputs(const std::vector<OutputFile*>& outputs,
                         std::vector<std::string>& oldFilesLeft);

}  // namespace tavrinok
