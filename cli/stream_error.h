// Whether everything written to a standard stream got out.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "conversion/files/file_layer.h"

namespace tavrinok::cli {

// Flushes `stream`; the error of the flush, or of an earlier write that
// failed (whose system error is long gone by now, so none is claimed).
std::optional<FileError> StreamError(std::FILE* stream, const std::string& name);

}  // namespace tavrinok::cli
