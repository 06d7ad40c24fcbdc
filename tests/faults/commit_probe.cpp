// Preloaded into the converter to watch and upset the moment it puts its
// outputs in place, as set in the environment:
//   TAVRINOK_PROBE_LOG=FILE    each fsync, syncfs, rename and link goes to
//                              FILE as "fsync PATH", "rename FROM TO"
//   TAVRINOK_PROBE_FAIL=N,M    the Nth and Mth renames (1-based) fail with
//                              EACCES, as a folder that refuses would
//   TAVRINOK_PROBE_APPEAR=PATH just before the first rename another program
//                              creates PATH, readable by its owner only
//   TAVRINOK_PROBE_SECOND_NAME=PATH  and gives that file PATH as a second name
//   TAVRINOK_PROBE_READ_ONLY=1 and makes that file readable only
//   TAVRINOK_PROBE_SAVE_OVER=PATH  just before the first rename an editor
//                              saves PATH: a new file, readable by its owner
//                              only, renamed over it
//   TAVRINOK_PROBE_CHMOD=PATH  just before the first rename PATH becomes
//                              readable by its owner only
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
bool BeforeRename(const std::string& from, const std::string& to) {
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
  if (renames == 1) {
    if (const char* saved = getenv("TAVRINOK_PROBE_SAVE_OVER")) {
      const std::string saving = std::string(saved) + ".saving";
      const int fd = open(saving.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
      [[maybe_unused]] const ssize_t put = write(fd, "saved meanwhile\r\n", 17);
      close(fd);
      using Call = int (*)(const char*, const char*);
      reinterpret_cast<Call>(dlsym(RTLD_NEXT, "rename"))(saving.c_str(), saved);
    }
    if (const char* tightened = getenv("TAVRINOK_PROBE_CHMOD")) chmod(tightened, 0600);
  }
  Log("rename " + from + " " + to);
  const char* fail = getenv("TAVRINOK_PROBE_FAIL");
  for (const char* number = fail; number != nullptr; number = strchr(number, ',')) {
    if (*number == ',') ++number;
    if (atoi(number) == renames) return true;
  }
  return false;
}

// A name relative to a folder's descriptor, as a whole path.
std::string PathIn(int folder, const char* name) {
  return folder == AT_FDCWD || name[0] == '/' ? name : PathOf(folder) + "/" + name;
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned flags) {
  if (BeforeRename(PathIn(fromFolder, from), PathIn(toFolder, to))) {
    errno = EACCES;
    return -1;
  }
  using Call = int (*)(int, const char*, int, const char*, unsigned);
  return Next<Call>("renameat2")(fromFolder, from, toFolder, to, flags);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
  return renameat2(fromFolder, from, toFolder, to, 0);
}

extern "C" int rename(const char* from, const char* to) {
  return renameat2(AT_FDCWD, from, AT_FDCWD, to, 0);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
  Log("link " + PathIn(fromFolder, from) + " " + PathIn(toFolder, to));
  using Call = int (*)(int, const char*, int, const char*, int);
  return Next<Call>("linkat")(fromFolder, from, toFolder, to, flags);
}

extern "C" int syncfs(int fd) {
  Log("syncfs " + PathOf(fd));
  using Call = int (*)(int);
  return Next<Call>("syncfs")(fd);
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
