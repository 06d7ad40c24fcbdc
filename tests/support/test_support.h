// Helpers shared by the conversion tests: in-memory byte sources and
// throw-away folders with small fixture files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "conversion/files/file_layer.h"
#include "conversion/formats/point_writer.h"
#include "conversion/sources/table_encoding.h"

namespace tavrinok::testing_support {

// Hands out at most `chunk` bytes per read, so line ends and Ctrl-Z land on
// every possible buffer boundary.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string bytes, std::size_t chunk = static_cast<std::size_t>(-1))
      : bytes_(std::move(bytes)), chunk_(chunk) {}
  std::size_t Read(char* buffer, std::size_t size) override;

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t offset_ = 0;
};

// Collects what a writer writes.
class MemorySink final : public ByteSink {
 public:
  void Write(std::string_view written) override { bytes += written; }
  std::string bytes;
};

// `bytes` through a decoder, handed over `chunk` bytes at a time and read
// `readSize` bytes at a time, as Windows-1251 (the decoded UTF-8 narrowed).
std::string Decode(const std::string& bytes, TableEncoding encoding, std::size_t chunk,
                   std::size_t readSize = 64 * 1024);

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string Path(std::string_view name) const;
  std::string Write(std::string_view name, std::string_view bytes) const;

 private:
  std::filesystem::path root_;
};

std::string ReadFile(const std::string& path);

// The code of the FileError `open` throws; 0 when it throws none.
template <typename Open>
int FileErrorCodeOf(Open open) {
  try {
    open();
  } catch (const FileError& error) {
    return error.code();
  }
  return 0;
}

}  // namespace tavrinok::testing_support
