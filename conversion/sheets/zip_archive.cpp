/*
 * Reads a ZIP archive's central directory at construction and opens its entries as byte streams.
 * The constructor finds the end record among the file's last bytes. When its 16- or 32-bit fields
 * are saturated, it follows the ZIP64 locator to the 64-bit record. It bounds the entry count and
 * directory size, then parses each directory header into a ZipEntry. Find looks a name up exactly
 * first, then ignoring ASCII case. Open returns a ZipEntryStream that copies or inflates the data
 * through zlib, stops at the directory's size and then checks the CRC. Each stream adds its
 * entry's size to the archive's running total.
 */
#include "conversion/sheets/zip_archive.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "conversion/sheets/sheet_error.h"
#include "conversion/text/text_rules.h"

namespace tavrinok {
namespace {

// Record signatures as Le32 reads them from the file's little-endian bytes.
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kDirectoryHeader = 0x02014b50;
constexpr std::uint32_t kEndRecord = 0x06054b50;
constexpr std::uint32_t kZip64EndRecord = 0x06064b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
// Fixed sizes of each record before its variable-length fields.
constexpr std::size_t kZip64EndRecordSize = 56;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::uint16_t kZip64Extra = 0x0001;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kLongestComment = 0xFFFF;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kDirectoryHeaderSize = 46;

// Far beyond a real workbook, small enough to be safe to try.
constexpr std::size_t kMostEntries = 10000;
// The directory is read into memory at once, so its size is bounded.
constexpr std::uint64_t kLargestDirectory = 16u << 20;
// Limit on the sizes of all entries opened over the archive's life, 2 GiB.
constexpr std::uint64_t kMostInflated = std::uint64_t{2} << 30;
// Deflate reaches about 1030:1 on the most uniform data; XML sheets stay far
// below 100:1. Small entries may be as uniform as they like.
constexpr std::uint64_t kHighestRatio = 400;
// The ratio test applies only above this size. A 100 MiB entry then needs at least 256 KiB packed.
constexpr std::uint64_t kRatioFreeSize = 16u << 20;

// Compressed bytes read per FeedPacked call.
constexpr std::size_t kPackedChunk = 64 * 1024;

[[noreturn]] void Fail(SheetProblem problem) {
  throw SheetError(problem);
}

std::uint16_t Le16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
// The top byte is widened before its shift, so shifting into bit 31 stays in unsigned arithmetic.
std::uint32_t Le32(const unsigned char* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint64_t Le64(const unsigned char* p) {
  return Le32(p) | std::uint64_t{Le32(p + 4)} << 32;
}

// A short read fails as kDamaged rather than returning fewer bytes.
std::vector<unsigned char> ReadExactly(RandomAccessSource& file, std::uint64_t offset,
                                       std::size_t size) {
  std::vector<unsigned char> bytes(size);
  if (file.ReadAt(offset, reinterpret_cast<char*>(bytes.data()), size) != size)
    Fail(SheetProblem::kDamaged);
  return bytes;
}

// The 64-bit values of a directory entry whose 32-bit ones say they are
// there (all ones), in the order the format gives them.
void ReadZip64Extra(const unsigned char* extra, std::size_t size, ZipEntry& entry) {
  std::uint64_t* const values[] = {&entry.size, &entry.packedSize, &entry.headerOffset};
  const bool marked[] = {entry.size == 0xFFFFFFFF, entry.packedSize == 0xFFFFFFFF,
                         entry.headerOffset == 0xFFFFFFFF};
  // Nothing is saturated, so no ZIP64 block is needed.
  if (!marked[0] && !marked[1] && !marked[2]) return;
  for (std::size_t at = 0; at + 4 <= size;) {
    const std::size_t fieldSize = Le16(extra + at + 2);
    if (at + 4 + fieldSize > size) break;
    if (Le16(extra + at) == kZip64Extra) {
      std::size_t read = 0;
      for (int i = 0; i < 3; ++i) {
        if (!marked[i]) continue;
        if (read + 8 > fieldSize) Fail(SheetProblem::kDamaged);
        *values[i] = Le64(extra + at + 4 + read);
        read += 8;
      }
      return;
    }
    at += 4 + fieldSize;
  }
  Fail(SheetProblem::kDamaged);
}

}  // namespace

// Accepts a local header signature, or the end record that starts an empty archive.
bool LooksLikeZip(std::string_view start) {
  return start.size() >= 4 && (start.substr(0, 4) == std::string_view("PK\3\4", 4) ||
                               start.substr(0, 4) == std::string_view("PK\5\6", 4));
}

ZipArchive::ZipArchive(RandomAccessSource& file) : file_(file) {
  const std::uint64_t fileSize = file.Size();
  if (fileSize < kEndRecordSize) Fail(SheetProblem::kDamaged);
  // The record and its longest possible comment, or the whole file if it is smaller.
  const std::size_t tailSize =
      static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kEndRecordSize + kLongestComment));
  const std::uint64_t tailStart = fileSize - tailSize;
  const auto tail = ReadExactly(file, tailStart, tailSize);
  // The last end record whose comment reaches no further than the file.
  std::size_t end = tailSize - kEndRecordSize + 1;
  do {
    if (end-- == 0) Fail(SheetProblem::kDamaged);
  } while (Le32(&tail[end]) != kEndRecord ||
           end + kEndRecordSize + Le16(&tail[end + 20]) > tailSize);
  const unsigned char* record = &tail[end];
  std::uint64_t entryCount = Le16(record + 10);
  std::uint64_t directorySize = Le32(record + 12);
  std::uint64_t directoryOffset = Le32(record + 16);
  // Nonzero disk numbers, or a count for this disk that differs from the total, mean a split
  // archive, which is refused.
  if (Le16(record + 4) != 0 || Le16(record + 6) != 0 || Le16(record + 8) != entryCount)
    Fail(SheetProblem::kDamaged);  // split over several disks
  // The directory must lie wholly before this record.
  std::uint64_t directoryEnd = tailStart + end;
  // ZIP64 marks the values its own end record holds so; some writers use it
  // for every archive.
  if (entryCount == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) {
    // The locator is the 20 bytes just before the end record.
    if (end < kZip64LocatorSize || Le32(&tail[end - kZip64LocatorSize]) != kZip64Locator)
      Fail(SheetProblem::kDamaged);
    const std::uint64_t recordAt = Le64(&tail[end - kZip64LocatorSize + 8]);
    if (recordAt > fileSize - kZip64EndRecordSize) Fail(SheetProblem::kDamaged);
    const auto zip64 = ReadExactly(file, recordAt, kZip64EndRecordSize);
    // Requires the disk numbers to be zero and the entries on this disk to equal the total.
    if (Le32(&zip64[0]) != kZip64EndRecord || Le32(&zip64[16]) != 0 || Le32(&zip64[20]) != 0 ||
        Le64(&zip64[24]) != Le64(&zip64[32]))
      Fail(SheetProblem::kDamaged);
    entryCount = Le64(&zip64[32]);
    directorySize = Le64(&zip64[40]);
    directoryOffset = Le64(&zip64[48]);
    directoryEnd = recordAt;
  }
  // Checked before anything is allocated from these values.
  if (entryCount > kMostEntries || directorySize > kLargestDirectory) Fail(SheetProblem::kZipBomb);
  // Written as subtractions so that large values cannot wrap around.
  if (directoryOffset > directoryEnd || directorySize > directoryEnd - directoryOffset)
    Fail(SheetProblem::kDamaged);
  // Kept so that streams can require entry data to end before the directory.
  directoryOffset_ = directoryOffset;

  const auto directory =
      ReadExactly(file, directoryOffset, static_cast<std::size_t>(directorySize));
  std::size_t at = 0;
  entries_.reserve(static_cast<std::size_t>(entryCount));
  for (std::uint64_t i = 0; i < entryCount; ++i) {
    // Each fixed header, then its variable fields, must fit in the bytes left.
    if (directorySize - at < kDirectoryHeaderSize) Fail(SheetProblem::kDamaged);
    const unsigned char* h = &directory[at];
    if (Le32(h) != kDirectoryHeader) Fail(SheetProblem::kDamaged);
    const std::size_t nameSize = Le16(h + 28);
    // The name, extra field and comment lengths.
    const std::size_t variable = nameSize + Le16(h + 30) + Le16(h + 32);
    if (directorySize - at - kDirectoryHeaderSize < variable) Fail(SheetProblem::kDamaged);
    ZipEntry entry;
    // Bit 0 of the general-purpose flags marks traditional encryption.
    entry.encrypted = (Le16(h + 8) & 1) != 0;
    entry.method = Le16(h + 10);
    entry.crc = Le32(h + 16);
    entry.packedSize = Le32(h + 20);
    entry.size = Le32(h + 24);
    entry.headerOffset = Le32(h + 42);
    entry.name.assign(reinterpret_cast<const char*>(h + kDirectoryHeaderSize), nameSize);
    // The extra field follows the name.
    ReadZip64Extra(h + kDirectoryHeaderSize + nameSize, Le16(h + 30), entry);
    entries_.push_back(std::move(entry));
    at += kDirectoryHeaderSize + variable;
  }
}

ZipArchive::~ZipArchive() = default;

// Linear search. A case-insensitive match is used only when no exact match exists.
const ZipEntry* ZipArchive::Find(std::string_view name) const {
  for (const ZipEntry& entry : entries_)
    if (entry.name == name) return &entry;
  for (const ZipEntry& entry : entries_)
    if (SameIgnoringAsciiCase(entry.name, name)) return &entry;
  return nullptr;
}

// Inflates (or copies) an entry as it is read; never yields more than the
// size the directory gives, and checks the CRC when that size is reached.
class ZipEntryStream final : public ByteSource {
 public:
  ZipEntryStream(ZipArchive& archive, const ZipEntry& entry)
      : file_(archive.file_), entry_(entry), packed_(new unsigned char[kPackedChunk]) {
    // AES-encrypted entries carry method 99.
    if (entry.encrypted || entry.method == 99) Fail(SheetProblem::kPasswordProtected);
    if (entry.method != 0 && entry.method != 8) Fail(SheetProblem::kUnsupportedCompression);
    if (entry.method == 0 && entry.packedSize != entry.size) Fail(SheetProblem::kDamaged);
    // The total grows before the checks and stays grown even if this constructor throws.
    archive.inflatedTotal_ += entry.size;
    if (archive.inflatedTotal_ > kMostInflated ||
        (entry.size > kRatioFreeSize && entry.size / kHighestRatio > entry.packedSize))
      Fail(SheetProblem::kZipBomb);
    // The local header's own name and extra lengths at 26 and 28 can differ from the directory's,
    // so the data offset is taken from here.
    const auto header = ReadExactly(file_, entry.headerOffset, kLocalHeaderSize);
    if (Le32(header.data()) != kLocalHeader) Fail(SheetProblem::kDamaged);
    packedAt_ = entry.headerOffset + kLocalHeaderSize + Le16(&header[26]) + Le16(&header[28]);
    if (packedAt_ + entry.packedSize > archive.directoryOffset_) Fail(SheetProblem::kDamaged);
    packedLeft_ = entry.packedSize;
    if (entry.method == 8) {
      // Negative window bits select raw deflate without a zlib header, as ZIP stores it.
      if (inflateInit2(&zip_, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
      inflating_ = true;
    }
  }
  ~ZipEntryStream() override {
    if (inflating_) inflateEnd(&zip_);
  }
  ZipEntryStream(const ZipEntryStream&) = delete;
  ZipEntryStream& operator=(const ZipEntryStream&) = delete;

  // Output is capped at the entry's remaining size and at 1 GiB per call, which keeps the uInt
  // casts within range. With nothing left, the first such call runs Finish.
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::uint64_t left = entry_.size - produced_;
    size = static_cast<std::size_t>(std::min<std::uint64_t>({size, left, 1u << 30}));
    if (size == 0) {
      if (!checked_) Finish();
      return 0;
    }
    const std::size_t got = entry_.method == 0 ? Copy(buffer, size) : Inflate(buffer, size);
    // The CRC covers every byte handed out, for both methods.
    crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(got));
    produced_ += got;
    return got;
  }

 private:
  // For stored data the remaining entry size equals the remaining packed size, so exactly `size`
  // bytes must be present.
  std::size_t Copy(char* buffer, std::size_t size) {
    const std::size_t got = file_.ReadAt(packedAt_, buffer, size);
    if (got != size) Fail(SheetProblem::kDamaged);
    packedAt_ += got;
    return got;
  }

  std::size_t Inflate(char* buffer, std::size_t size) {
    zip_.next_out = reinterpret_cast<Bytef*>(buffer);
    zip_.avail_out = static_cast<uInt>(size);
    // Loops until at least one byte comes out, then returns what was produced without filling the
    // buffer.
    while (zip_.avail_out == size) {
      if (zip_.avail_in == 0) FeedPacked();
      const int status = inflate(&zip_, Z_NO_FLUSH);
      if (status == Z_MEM_ERROR) throw std::bad_alloc();
      // The deflate stream ending before the declared size is reached means the entry is
      // truncated.
      if (status == Z_STREAM_END && zip_.avail_out == size) Fail(SheetProblem::kDamaged);
      // Z_BUF_ERROR only means no progress with the current buffers. The loop then feeds more
      // input.
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
        Fail(SheetProblem::kDamaged);
      if (status == Z_STREAM_END) break;
    }
    return size - zip_.avail_out;
  }

  // The next packed bytes for inflate; running out means a truncated entry.
  void FeedPacked() {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(kPackedChunk, packedLeft_));
    if (want == 0) Fail(SheetProblem::kDamaged);
    if (file_.ReadAt(packedAt_, reinterpret_cast<char*>(packed_.get()), want) != want)
      Fail(SheetProblem::kDamaged);
    packedAt_ += want;
    packedLeft_ -= want;
    zip_.next_in = packed_.get();
    zip_.avail_in = static_cast<uInt>(want);
  }

  // The whole size is out: the data must end here and match its CRC.
  void Finish() {
    checked_ = true;
    if (inflating_) {
      unsigned char probe;
      zip_.next_out = &probe;
      zip_.avail_out = 1;
      for (;;) {
        const int status = inflate(&zip_, Z_NO_FLUSH);
        if (status == Z_STREAM_END && zip_.avail_out == 1) break;
        if (zip_.avail_out == 0 || (status != Z_OK && status != Z_BUF_ERROR))
          Fail(SheetProblem::kDamaged);  // more than its size, or broken
        if (zip_.avail_in == 0) FeedPacked();
      }
    }
    if (crc_ != entry_.crc) Fail(SheetProblem::kDamaged);
  }

  RandomAccessSource& file_;
  // A reference, so the entry must outlive the stream.
  const ZipEntry& entry_;
  std::unique_ptr<unsigned char[]> packed_;
  z_stream zip_{};
  bool inflating_ = false;
  bool checked_ = false;
  std::uint64_t packedAt_ = 0;
  std::uint64_t packedLeft_ = 0;
  std::uint64_t produced_ = 0;
  // crc32 called with no data gives the starting CRC value.
  uLong crc_ = crc32(0, nullptr, 0);
};

// The stream keeps references to this archive's file and to the entry.
std::unique_ptr<ByteSource> ZipArchive::Open(const ZipEntry& entry) {
  return std::make_unique<ZipEntryStream>(*this, entry);
}

}  // namespace tavrinok
