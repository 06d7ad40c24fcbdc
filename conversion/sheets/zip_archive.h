// Reads the entries of a zip archive (the container of .ods and .xlsx files)
// from its central directory, inflating with zlib. Only what spreadsheets use:
// one disk, stored or deflated entries, ZIP64 records where a writer uses them. The bounds keep a
// crafted archive from costing more than a real sheet would; a fault is a SheetError.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/files/file_layer.h"

namespace tavrinok {

struct ZipEntry {
  std::string name;
  std::uint64_t headerOffset = 0;  // of its local header
  std::uint64_t packedSize = 0;
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  std::uint16_t method = 0;
  bool encrypted = false;
};

class ZipArchive {
 public:
  // Reads the central directory. Throws SheetError.
  explicit ZipArchive(RandomAccessSource& file);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // The entry of that name, exactly or else ignoring ASCII case (as Office
  // part names compare); nullptr when there is none.
  const ZipEntry* Find(std::string_view name) const;
  // The entry's bytes as they are read, checked against its size and CRC at
  // the end. The archive must outlive the stream.
  std::unique_ptr<ByteSource> Open(const ZipEntry& entry);
  const std::vector<ZipEntry>& entries() const { return entries_; }

 private:
  friend class ZipEntryStream;
  RandomAccessSource& file_;
  std::vector<ZipEntry> entries_;
  std::uint64_t directoryOffset_ = 0;  // entries' data lies before it
  std::uint64_t inflatedTotal_ = 0;    // over every entry opened
};

// True when the bytes start like a zip archive (a local header, or the end
// record of an empty archive).
bool LooksLikeZip(std::string_view start);

}  // namespace tavrinok
