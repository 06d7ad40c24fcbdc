// A file error as the converter reports it: the file, the program's text
// and the reason in words, e.g. "a.wpt: I/O error 112 (нет места на устройстве)".
#pragma once

#include <string>

#include "conversion/file_layer.h"

namespace tavrinok::cli {

std::string DescribeFileError(const FileError& error);
// The reason in words alone, e.g. "нет места на устройстве"; the window
// program's settings errors use it too.
std::string FileErrorReason(int code);

}  // namespace tavrinok::cli
