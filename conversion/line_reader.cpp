/*
 * Reads a ByteSource in 64 KiB blocks and hands out each line as a view into the block, or into
 * pieced_ when the line spans refills. Bytes left at a block's end are stored in spilled_ and
 * joined by Assemble once the line's end is found. A CR sets skipLineFeed_, so the LF of a CR LF
 * pair is dropped even when it opens the next block.
 */
#include "conversion/line_reader.h"

#include "conversion/byte_scan.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tavrinok {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
// Ctrl-Z ends the input even when bytes follow it.
constexpr char kEndOfText = '\x1A';

const char* FindLineEnd(const char* p, const char* stop) {
  return p + FindAny<kCarriageReturn, kLineFeed, kEndOfText>(p, static_cast<std::size_t>(stop - p));
}

// The pieces of a huge line stay resident in the heap once freed, on top of
// the line and the record lines built from it; hand them back.
void ReleaseFreedMemory(std::size_t freed) {
#ifdef __GLIBC__
  // Only a line of 16 MiB or more is worth a malloc_trim.
  constexpr std::size_t kWorthReleasing = 16 << 20;
  if (freed >= kWorthReleasing) malloc_trim(0);
#else
  (void)freed;
#endif
}

}  // namespace

LineReader::LineReader(ByteSource& source)
    : source_(source), buffer_(std::make_unique<char[]>(kBufferSize)) {}

bool LineReader::Refill() {
  if (finished_) return false;
  begin_ = 0;
  end_ = source_.Read(buffer_.get(), kBufferSize);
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
  bool spansRefill = false;
  for (;;) {
    if (begin_ == end_ && !Refill()) {
      line = Assemble({});
      // At the end of the input, an unterminated line is still returned as true; with no pieces,
      // the line is empty and the result is false.
      return spansRefill;
    }
    if (skipLineFeed_) {
      skipLineFeed_ = false;
      // If that LF is the block's only byte, this reads the next block.
      if (buffer_[begin_] == kLineFeed && ++begin_ == end_) continue;
    }
    const char* start = buffer_.get() + begin_;
    const char* stop = buffer_.get() + end_;
    const char* p = FindLineEnd(start, stop);
    if (p == stop) {
      spilled_.emplace_back(start, p);
      begin_ = end_;
      spansRefill = true;
      continue;
    }
    begin_ = static_cast<std::size_t>(p - buffer_.get()) + 1;
    if (spansRefill) {
      line = Assemble({start, static_cast<std::size_t>(p - start)});
    } else {
      line = std::string_view(start, static_cast<std::size_t>(p - start));
    }
    if (*p == kEndOfText) {
      finished_ = true;
      begin_ = end_;
      // Text before Ctrl-Z is a last line. A Ctrl-Z at a line's start yields false.
      return spansRefill || p != start;
    }
    skipLineFeed_ = *p == kCarriageReturn;
    return true;
  }
}

}  // namespace tavrinok
