#include "conversion/sources/line_reader.h"

#include "conversion/text/byte_scan.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tavrinok {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfText = '\x1A';

// The pieces of a huge line stay resident in the heap once freed, on top of
// the line and the record lines built from it; hand them back.
void ReleaseFreedMemory(std::size_t freed) {
#ifdef __GLIBC__
  constexpr std::size_t kWorthReleasing = 16 << 20;
  if (freed >= kWorthReleasing) malloc_trim(0);
#else
  (void)freed;
#endif
}

}  // namespace

// Whole blocks of the buffer are scanned, also past the bytes read; zeroed,
// those are never undefined.
static_assert(kBufferSize % kWideScanWidth == 0);
LineReader::LineReader(ByteSource& source)
    : source_(source), buffer_(std::make_unique<char[]>(kBufferSize)) {}

bool LineReader::Refill() {
  if (finished_) return false;
  bufferStart_ += end_;
  begin_ = 0;
  end_ = source_.Read(buffer_.get(), kBufferSize);
  block_ = kNoBlock;
  finished_ = end_ == 0;
  return !finished_;
}

bool LineReader::ReadLine(std::string& line) {
  std::string_view view;
  const bool any = ReadLine(view);
  line.assign(view);
  return any;
}

std::string_view LineReader::Assemble(std::string_view tail) {
  std::size_t total = tail.size();
  for (const std::string& piece : spilled_) total += piece.size();
  if (pieced_.capacity() < total) {
    // Growing in place could ask for up to twice the length on top of it.
    std::string().swap(pieced_);
    pieced_.reserve(total);
  }
  pieced_.clear();
  for (const std::string& piece : spilled_) pieced_ += piece;
  pieced_ += tail;
  spilled_.clear();
  ReleaseFreedMemory(total);
  return pieced_;
}

bool LineReader::ReadLine(std::string_view& line) {
  SourceRecord unused;
  return Next(line, unused, false);
}

bool LineReader::ReadRecord(SourceRecord& record, std::string_view& line) {
  return Next(line, record, true);
}

void LineReader::LoadBlock(std::size_t block) {
  block_ = block;
  const char* p = buffer_.get() + block;
  const std::size_t left = end_ - block;
  const std::uint64_t read =
      left < kWideScanWidth ? (std::uint64_t{1} << left) - 1 : ~std::uint64_t{0};
  ends_ = WideMatchMask<kCarriageReturn, kLineFeed, kEndOfText>(p) & read;
  tabs_ = WideMatchMask<'\t'>(p) & read;
}

std::size_t LineReader::ScanLine(SourceRecord& record) {
  const char* base = buffer_.get();
  std::size_t field = 0;
  std::size_t cell = begin_;
  for (std::size_t at = begin_; at < end_;) {
    const std::size_t block = at & ~(kWideScanWidth - 1);
    if (block != block_) LoadBlock(block);
    const std::uint64_t from = ~std::uint64_t{0} << (at - block);
    const std::uint64_t ends = ends_ & from;
    // Only the TABs before the line's end are its own; each ends a cell.
    const std::uint64_t before = ends != 0 ? (ends & (0 - ends)) - 1 : ~std::uint64_t{0};
    for (std::uint64_t t = tabs_ & from & before; t != 0 && field < kFieldCount; t &= t - 1) {
      const std::size_t tab = block + static_cast<std::size_t>(std::countr_zero(t));
      record.fields[field++] = std::string_view(base + cell, tab - cell);
      cell = tab + 1;
    }
    if (ends != 0) {
      const std::size_t lineEnd = block + static_cast<std::size_t>(std::countr_zero(ends));
      // The last cell runs to the line's end; cells past it are empty.
      if (field < kFieldCount)
        record.fields[field++] = std::string_view(base + cell, lineEnd - cell);
      for (; field < kFieldCount; ++field)
        record.fields[field] = std::string_view(base + lineEnd, 0);
      return lineEnd;
    }
    at = block + kWideScanWidth;
  }
  return end_;
}

bool LineReader::Next(std::string_view& line, SourceRecord& record, bool cut) {
  bool spansRefill = false;
  for (;;) {
    if (begin_ == end_ && !Refill()) {
      line = Assemble({});
      if (cut) SplitLine(line, record);
      return spansRefill;
    }
    if (skipLineFeed_) {
      skipLineFeed_ = false;
      if (buffer_[begin_] == kLineFeed && ++begin_ == end_) continue;
    }
    const std::size_t lineEnd = ScanLine(record);
    const char* start = buffer_.get() + begin_;
    const char* p = buffer_.get() + lineEnd;
    if (lineEnd == end_) {
      spilled_.emplace_back(start, p);
      begin_ = end_;
      spansRefill = true;
      continue;
    }
    begin_ = lineEnd + 1;
    line = std::string_view(start, static_cast<std::size_t>(p - start));
    if (spansRefill) {
      // The cells found in the buffer were of the line's last piece only.
      line = Assemble(line);
      if (cut) SplitLine(line, record);
    }
    if (*p == kEndOfText) {
      finished_ = true;
      begin_ = end_;
      return spansRefill || p != start;
    }
    skipLineFeed_ = *p == kCarriageReturn;
    return true;
  }
}

}  // namespace tavrinok
