// What the POSIX file layer's files share among themselves.
#pragma once

#include <string>

#include "conversion/files/file_layer.h"

namespace tavrinok::posix {

struct SplitPath {
  std::string folder;
  std::string name;
};
SplitPath Split(const std::string& path);

void CloseQuietly(FileHandle& fd);

// True when `path` names the file open as `fd`, not one put there since.
bool NamesOpenFile(const std::string& path, int fd);

// Removes `path` only while it is still the file open as `fd`: a file the
// run did not make is never removed.
void RemoveOwnFile(const std::string& path, int fd);

}  // namespace tavrinok::posix
