/*
 * Sets XDG_RUNTIME_DIR, when it is unset or empty, to a per-user folder under TMPDIR when that
 * path is absolute, else under /tmp, and only once lstat shows a real directory owned by the
 * effective user with mode exactly 0700.
 */
#include "ui/qt/runtime_directory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace tavrinok::ui {

void ProvideRuntimeDirectory() {
  const char* current = std::getenv("XDG_RUNTIME_DIR");
  if (current != nullptr && *current != '\0') return;
  const passwd* user = getpwuid(geteuid());
  if (user == nullptr) return;
  const char* temp = std::getenv("TMPDIR");
  const std::string folder =
      std::string(temp != nullptr && *temp == '/' ? temp : "/tmp") + "/runtime-" + user->pw_name;
  // mkdir fails when the folder already exists; the lstat check below decides either way.
  mkdir(folder.c_str(), 0700);
  struct stat status {};
  if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
      status.st_uid != geteuid() || (status.st_mode & 0777) != 0700)
    return;
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

}  // namespace tavrinok::ui
