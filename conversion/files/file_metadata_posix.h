// What a replacement keeps of the file it replaces, on POSIX systems.
#pragma once

#include <sys/stat.h>

#include <cstdint>

namespace tavrinok {

// Gives the new file `to` the owner, group and mode of `old` and the
// extended attributes of the open file `from` (ACLs are some of them, and
// NTFS's file attributes through ntfs-3g), and drops attributes `to` got
// that `from` lacks, such as a folder's default ACL. False when any of it
// cannot be done, so the caller can refuse rather than widen access.
bool KeepMetadata(const struct stat& old, int from, int to);

// When the file's owner, mode or attributes last changed, as one number.
std::int64_t MetadataTime(const struct stat& info);

}  // namespace tavrinok
