/*
 * Flushes a standard stream and reports a failed flush or an earlier write as a FileError for
 * `name`.
 */
#include "cli/stream_error.h"

#include <cerrno>

namespace tavrinok::cli {

std::optional<FileError> StreamError(std::FILE* stream, const std::string& name) {
  // errno is cleared so that a nonzero value afterwards comes from this flush.
  errno = 0;
  const bool flushed = std::fflush(stream) == 0;
  const int error = errno;
  if (!flushed && error != 0) {
#ifdef _WIN32
    return FileError(LastFileErrorCode(name), name);
#else
    return ErrnoError(error, {}, name);
#endif
  }
  if (!flushed || std::ferror(stream)) return FileError(file_code::kDeviceError, name);
  return std::nullopt;
}

}  // namespace tavrinok::cli
