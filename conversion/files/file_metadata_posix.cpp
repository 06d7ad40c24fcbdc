#include "conversion/files/file_metadata_posix.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace tavrinok {
namespace {

// ntfs-3g shows a file's Windows attributes (read-only, hidden, ...) under
// this name without listing it.
constexpr const char* kNtfsAttributes = "system.ntfs_attrib_be";

std::vector<std::string> AttributeNames(int fd) {
  for (;;) {
    const ssize_t size = flistxattr(fd, nullptr, 0);
    if (size <= 0) return {};  // none, or a file system without them
    std::string list(static_cast<std::size_t>(size), '\0');
    const ssize_t got = flistxattr(fd, list.data(), list.size());
    if (got < 0 && errno == ERANGE) continue;  // grew meanwhile
    if (got < 0) return {};
    std::vector<std::string> names;
    for (std::size_t start = 0; start < static_cast<std::size_t>(got);) {
      const std::size_t end = list.find('\0', start);
      names.push_back(list.substr(start, end - start));
      start = end + 1;
    }
    return names;
  }
}

std::optional<std::string> Attribute(int fd, const char* name) {
  for (;;) {
    const ssize_t size = fgetxattr(fd, name, nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t got = fgetxattr(fd, name, value.data(), value.size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0) return std::nullopt;
    value.resize(static_cast<std::size_t>(got));
    return value;
  }
}

// Security labels are the system's to set on a new file.
bool IsSystemsOwn(const std::string& name) {
  return name.starts_with("security.");
}

bool Copy(int from, int to, const char* name) {
  const auto value = Attribute(from, name);
  if (!value) return false;
  return fsetxattr(to, name, value->data(), value->size(), 0) == 0 || Attribute(to, name) == value;
}

bool CopyAttributes(int from, int to) {
  const std::vector<std::string> names = AttributeNames(from);
  for (const std::string& name : AttributeNames(to))
    if (std::find(names.begin(), names.end(), name) == names.end() && !IsSystemsOwn(name) &&
        fremovexattr(to, name.c_str()) != 0)
      return false;
  for (const std::string& name : names)
    if (!Copy(from, to, name.c_str())) return false;
  return !Attribute(from, kNtfsAttributes) || Copy(from, to, kNtfsAttributes);
}

}  // namespace

bool KeepMetadata(const struct stat& old, int from, int to) {
  struct stat made;
  if (fstat(to, &made) != 0) return false;
  // Owner first: a change of owner clears the set-id bits.
  if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
      fchown(to, old.st_uid, old.st_gid) != 0)
    return false;
  if ((made.st_mode & 07777) != (old.st_mode & 07777) && fchmod(to, old.st_mode & 07777) != 0)
    return false;
  // After the mode, which would otherwise overwrite an ACL's mask.
  return CopyAttributes(from, to);
}

std::int64_t MetadataTime(const struct stat& info) {
  return std::int64_t{info.st_ctim.tv_sec} * 1000000000 + info.st_ctim.tv_nsec;
}

}  // namespace tavrinok
