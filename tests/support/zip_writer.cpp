/*
 * Writes zip archives byte by byte, with zlib doing only the compression and the checksums.
 * MakeZip walks the items once: for each one it appends a local header and the data to the output,
 * while building the matching central-directory record in a separate string. It then appends that
 * directory and the end record that points to it. All numbers go out little-endian through Put16
 * and Put32, and every size and offset is 32-bit, with no zip64 records.
 */
#include "zip_writer.h"

#include <zlib.h>

#include <stdexcept>

namespace tavrinok::testing_support {
namespace {

// Low byte first: Put16(0x1234) writes 0x34 then 0x12. Put32 writes the low half first, so the
// signature 0x04034b50 comes out as the bytes 50 4B 03 04.
void Put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8 & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A negative window size makes zlib write raw deflate data with no zlib header or trailer, which
// is the form a zip entry holds.
std::string RawDeflate(const std::string& data) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK)
    throw std::runtime_error("deflateInit2");
  // deflateBound gives the largest output the input can need, so a single deflate call with
  // Z_FINISH fits all of it in the buffer.
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  // The buffer is cut back to the bytes deflate actually wrote.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

}  // namespace

std::string MakeZip(const std::vector<ZipItem>& items) {
  std::string out;
  std::string directory;
  for (const ZipItem& item : items) {
    const std::string packed = item.deflate ? RawDeflate(item.data) : item.data;
    // The CRC is taken over the uncompressed data, and the sizes written beside it are the packed
    // size and then the original size.
    const auto crc = static_cast<std::uint32_t>(crc32(
        0, reinterpret_cast<const Bytef*>(item.data.data()), static_cast<uInt>(item.data.size())));
    // Where this entry's local header starts; the central-directory record stores it so a reader
    // can find the entry.
    const auto offset = static_cast<std::uint32_t>(out.size());
    // These fields appear in the same order in both the local header and the directory record, so
    // one lambda writes them for both.
    const auto common = [&](std::string& h) {
      Put16(h, 20);  // version needed
      Put16(h, item.flags);
      // 8 is deflate and 0 is stored. A non-zero item.method is written as given, whether or not
      // it matches how the data was packed.
      Put16(h, item.method != 0 ? item.method : item.deflate ? 8 : 0);
      Put32(h, 0);  // time and date
      Put32(h, crc);
      Put32(h, static_cast<std::uint32_t>(packed.size()));
      Put32(h, static_cast<std::uint32_t>(item.data.size()));
      Put16(h, static_cast<std::uint32_t>(item.name.size()));
      Put16(h, 0);  // extra
    };
    Put32(out, 0x04034b50);
    common(out);
    out += item.name + packed;
    Put32(directory, 0x02014b50);
    Put16(directory, 20);  // made by
    common(directory);
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, offset);
    directory += item.name;
  }
  // The directory begins right after the last entry's data, and the end record points to it there.
  const auto directoryOffset = static_cast<std::uint32_t>(out.size());
  out += directory;
  Put32(out, 0x06054b50);
  // Zero for both the number of this disk and the disk where the directory starts.
  Put32(out, 0);
  // The entry count is written twice: once for this disk and once for the whole archive.
  Put16(out, static_cast<std::uint32_t>(items.size()));
  Put16(out, static_cast<std::uint32_t>(items.size()));
  Put32(out, static_cast<std::uint32_t>(directory.size()));
  Put32(out, directoryOffset);
  // A comment length of 0, so the archive ends right after the end record.
  Put16(out, 0);
  return out;
}

}  // namespace tavrinok::testing_support
