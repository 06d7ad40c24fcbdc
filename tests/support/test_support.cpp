#include "test_support.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace tavrinok::testing_support {

std::size_t MemorySource::Read(char* buffer, std::size_t size) {
  const std::size_t n = std::min({size, chunk_, bytes_.size() - offset_});
  bytes_.copy(buffer, n, offset_);
  offset_ += n;
  return n;
}

std::string Decode(const std::string& bytes, TableEncoding encoding, std::size_t chunk,
                   std::size_t readSize) {
  MemorySource raw(bytes, chunk);
  DecodingSource source(raw, encoding);
  std::string out;
  std::string buffer(readSize, '\0');
  for (std::size_t n; (n = source.Read(buffer.data(), buffer.size())) != 0;)
    out.append(buffer, 0, n);
  if (encoding == TableEncoding::kWindows1251) return out;
  std::string narrowed;
  AppendNarrowed(narrowed, out);
  return narrowed;
}

TempFolder::TempFolder() {
  // A fresh name until one is free (no mkdtemp on Windows).
  std::random_device random;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  do root_ = base / ("tavrinok-test-" + std::to_string(random()));
  while (!std::filesystem::create_directory(root_));
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string TempFolder::Path(std::string_view name) const {
  // Joined as bytes: the name is UTF-8 as the file layer takes it, on every
  // system, whatever the library makes of narrow paths.
  return (root_ / "").string() + std::string(name);
}

std::string TempFolder::Write(std::string_view name, std::string_view bytes) const {
  const std::string path = Path(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace tavrinok::testing_support
