// The floor a conversion is measured against: the source read twice from
// start to end in 64 KiB blocks, and nothing else done with it.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tavrinok_read_floor FILE\n", stderr);
    return 64;
  }
  static char block[64 * 1024];
  for (int pass = 0; pass < 2; ++pass) {
    const int fd = open(argv[1], O_RDONLY);
    if (fd < 0) return 1;
    ssize_t got;
    while ((got = read(fd, block, sizeof block)) > 0) {
    }
    close(fd);
    if (got < 0) return 1;
  }
  return 0;
}
