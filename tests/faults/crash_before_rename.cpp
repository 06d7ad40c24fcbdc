// Preloaded into the converter: the process dies the moment it would put a
// finished output in place, as in a crash or power cut at that instant.
#include <signal.h>

extern "C" int rename(const char*, const char*) {
  raise(SIGKILL);
  return -1;
}

extern "C" int renameat2(int, const char*, int, const char*, unsigned) {
  raise(SIGKILL);
  return -1;
}
