// File errors in the front ends' words: the program's reasons in Russian, a
// system error number the program has no reason for in the system's words.
#pragma once

#include <string>

#include "conversion/files/file_layer.h"

namespace tavrinok {

// The reason alone, e.g. "нет места на устройстве"; the window program's
// warnings and settings errors use it too.
std::string FileErrorReason(const FileError& error);

// As the converter reports an error: the file, the program's text and the
// reason, e.g. "a.wpt: I/O error 112 (нет места на устройстве)".
std::string DescribeFileError(const FileError& error);

}  // namespace tavrinok
