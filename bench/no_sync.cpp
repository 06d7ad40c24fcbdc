// Preloaded into the converter to measure what syncing its outputs costs:
// every fsync and fdatasync returns at once.
extern "C" int fsync(int) {
  return 0;
}

extern "C" int fdatasync(int) {
  return 0;
}
