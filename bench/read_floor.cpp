// The floor a conversion is measured against: what any converter of the
// table must do at least. The source read twice from start to end in 64 KiB
// blocks; then, for each OUTPUT named (the files a conversion wrote), as many
// bytes written into a temporary file beside it and renamed over OUTPUT.floor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

char block[64 * 1024];

bool ReadTwice(const char* path) {
  for (int pass = 0; pass < 2; ++pass) {
    const int fd = open(path, O_RDONLY);
    if (fd < 0) return false;
    ssize_t got;
    while ((got = read(fd, block, sizeof block)) > 0) {
    }
    close(fd);
    if (got < 0) return false;
  }
  return true;
}

bool WriteLike(const char* output) {
  struct stat status;
  if (stat(output, &status) != 0) return false;
  const std::string target = std::string(output) + ".floor";
  const std::string temporary = target + "-tmp";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  for (off_t left = status.st_size; left > 0;) {
    const auto n = static_cast<size_t>(left < off_t{sizeof block} ? left : off_t{sizeof block});
    if (write(fd, block, n) != static_cast<ssize_t>(n)) return false;
    left -= static_cast<off_t>(n);
  }
  return close(fd) == 0 && rename(temporary.c_str(), target.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: tavrinok_read_floor FILE [OUTPUT...]\n", stderr);
    return 64;
  }
  if (!ReadTwice(argv[1])) return 1;
  for (int i = 2; i < argc; ++i)
    if (!WriteLike(argv[i])) return 1;
  return 0;
}
