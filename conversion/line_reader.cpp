#include "conversion/line_reader.h"

namespace tavrinok {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfText = '\x1A';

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
  line.clear();
  bool any = false;
  for (;;) {
    if (begin_ == end_ && !Refill()) return any;
    if (skipLineFeed_) {
      skipLineFeed_ = false;
      if (buffer_[begin_] == kLineFeed && ++begin_ == end_) continue;
    }
    const char* start = buffer_.get() + begin_;
    const char* stop = buffer_.get() + end_;
    const char* p = start;
    while (p != stop && *p != kCarriageReturn && *p != kLineFeed && *p != kEndOfText) ++p;
    line.append(start, p);
    if (p == stop) {
      begin_ = end_;
      any = true;
      continue;
    }
    begin_ = static_cast<std::size_t>(p - buffer_.get()) + 1;
    if (*p == kEndOfText) {
      finished_ = true;
      begin_ = end_;
      return any || p != start;
    }
    skipLineFeed_ = *p == kCarriageReturn;
    return true;
  }
}

}  // namespace tavrinok
