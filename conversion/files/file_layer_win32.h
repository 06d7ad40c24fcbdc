// What the Windows file layer's files share among themselves.
#pragma once

#include <optional>
#include <string>

#include "conversion/files/file_layer.h"

namespace tavrinok::win32 {

void CloseQuietly(FileHandle& handle);

// The identity of the file at `path`, links not followed; nullopt when
// nothing is there.
std::optional<FileIdentity> IdentifyExisting(const std::string& path);

// A name beside `target` for a file of the run's own (temporary or the old
// file kept back), with a random part; in the form the W calls take.
std::string NameBeside(const std::string& target);

// Removes `path` only while it is still the file `made`: a file the run did
// not make is never removed.
void RemoveOwnFile(const std::string& path, const FileIdentity& made);

}  // namespace tavrinok::win32
