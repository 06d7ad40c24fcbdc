// Preloaded into the converter to watch and upset the moment it puts its
// outputs in place, as set in the environment:
//   TAVRINOK_PROBE_LOG=FILE    each fsync, rename and link goes to FILE as
//                              "fsync PATH", "rename FROM TO"
//   TAVRINOK_PROBE_FAIL=N      the Nth rename (1-based) fails with EACCES, as
//                              a folder that refuses would
//   TAVRINOK_PROBE_APPEAR=PATH just before the first rename another program
//                              creates PATH, readable by its owner only
//   TAVRINOK_PROBE_SECOND_NAME=PATH  and gives that file PATH as a second name
//   TAVRINOK_PROBE_READ_ONLY=1 and makes that file readable only
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

int renames = 0;

void Log(const std::string& line) {
  const char* log = getenv("TAVRINOK_PROBE_LOG");
  if (log == nullptr) return;
  const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string text = line + "\n";
  [[maybe_unused]] const ssize_t put = write(fd, text.data(), text.size());
  close(fd);
}

std::string PathOf(int fd) {
  char path[PATH_MAX];
  const ssize_t length =
      readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
  return length < 0 ? "?" : std::string(path, static_cast<std::size_t>(length));
}

// True when this rename is to fail.
bool BeforeRename(const char* from, const char* to) {
  ++renames;
  if (renames == 1) {
    if (const char* appear = getenv("TAVRINOK_PROBE_APPEAR")) {
      const int fd = open(appear, O_WRONLY | O_CREAT | O_EXCL, 0600);
      [[maybe_unused]] const ssize_t put = write(fd, "made meanwhile\r\n", 16);
      if (getenv("TAVRINOK_PROBE_READ_ONLY") != nullptr) fchmod(fd, 0400);
      close(fd);
      if (const char* second = getenv("TAVRINOK_PROBE_SECOND_NAME")) {
        using Call = int (*)(const char*, const char*);
        reinterpret_cast<Call>(dlsym(RTLD_NEXT, "link"))(appear, second);
      }
    }
  }
  Log(std::string("rename ") + from + " " + to);
  const char* fail = getenv("TAVRINOK_PROBE_FAIL");
  return fail != nullptr && atoi(fail) == renames;
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned flags) {
  if (BeforeRename(from, to)) {
    errno = EACCES;
    return -1;
  }
  using Call = int (*)(int, const char*, int, const char*, unsigned);
  return Next<Call>("renameat2")(fromFolder, from, toFolder, to, flags);
}

extern "C" int rename(const char* from, const char* to) {
  return renameat2(AT_FDCWD, from, AT_FDCWD, to, 0);
}

extern "C" int link(const char* from, const char* to) {
  Log(std::string("link ") + from + " " + to);
  using Call = int (*)(const char*, const char*);
  return Next<Call>("link")(from, to);
}

extern "C" int fsync(int fd) {
  Log("fsync " + PathOf(fd));
  using Call = int (*)(int);
  return Next<Call>("fsync")(fd);
}

extern "C" int fdatasync(int fd) {
  Log("fsync " + PathOf(fd));
  using Call = int (*)(int);
  return Next<Call>("fdatasync")(fd);
}
