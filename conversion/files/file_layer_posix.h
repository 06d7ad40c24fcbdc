// What the POSIX file layer's files share among themselves.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

#include "conversion/files/file_layer.h"

namespace tavrinok::posix {

struct SplitPath {
  std::string folder;
  std::string name;
};
SplitPath Split(const std::string& path);

void CloseQuietly(FileHandle& fd);

FileIdentity IdentityOf(const struct stat& info);

// The file, link or folder named `name` in `folder`, links not followed.
std::optional<FileIdentity> EntryIdentity(int folder, const std::string& name);

// True when `name` in `folder` is the file open as `fd`, not one put there since.
bool NamesOpenFile(int folder, const std::string& name, int fd);

// Removes `name` only while it is still the file open as `fd`: a file the
// run did not make is never removed.
void RemoveOwnFile(int folder, const std::string& name, int fd);

// A descriptor that reads the folder held as `folder` (which may be O_PATH):
// for syncing it and listing it.
int OpenFolderItself(int folder);

}  // namespace tavrinok::posix
