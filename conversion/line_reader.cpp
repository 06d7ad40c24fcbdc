#include "conversion/line_reader.h"

#include <cstdint>
#include <cstring>

namespace tavrinok {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfText = '\x1A';

bool EndsLine(char c) {
  return c == kCarriageReturn || c == kLineFeed || c == kEndOfText;
}

// True when any byte of `word` equals the byte repeated in `pattern`.
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
bool HasByte(std::uint64_t word, std::uint64_t pattern) {
  const std::uint64_t x = word ^ pattern;
  return ((x - kOnes) & ~x & kHighs) != 0;
}

// The first line-ending byte in [p, stop), eight bytes at a time.
const char* FindLineEnd(const char* p, const char* stop) {
  for (; stop - p >= 8; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (HasByte(word, kOnes * kCarriageReturn) || HasByte(word, kOnes * kLineFeed) ||
        HasByte(word, kOnes * kEndOfText))
      break;
  }
  while (p != stop && !EndsLine(*p)) ++p;
  return p;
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

bool LineReader::ReadLine(std::string_view& line) {
  pieced_.clear();
  bool spansRefill = false;
  for (;;) {
    if (begin_ == end_ && !Refill()) {
      line = pieced_;
      return spansRefill;
    }
    if (skipLineFeed_) {
      skipLineFeed_ = false;
      if (buffer_[begin_] == kLineFeed && ++begin_ == end_) continue;
    }
    const char* start = buffer_.get() + begin_;
    const char* stop = buffer_.get() + end_;
    const char* p = FindLineEnd(start, stop);
    if (p == stop) {
      pieced_.append(start, p);
      begin_ = end_;
      spansRefill = true;
      continue;
    }
    begin_ = static_cast<std::size_t>(p - buffer_.get()) + 1;
    if (spansRefill) {
      pieced_.append(start, p);
      line = pieced_;
    } else {
      line = std::string_view(start, static_cast<std::size_t>(p - start));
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
