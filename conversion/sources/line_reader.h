// Cuts a byte stream into lines: CR, CR LF and a bare LF end a line, Ctrl-Z
// ends the input, and lines have no length limit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/files/file_layer.h"
#include "conversion/sources/source_record.h"

namespace tavrinok {

class LineReader {
 public:
  explicit LineReader(ByteSource& source);

  // The next line, valid until the next call; false at the end of the input.
  bool ReadLine(std::string_view& line);
  bool ReadLine(std::string& line);
  // The next line cut into its cells as SplitLine cuts it, found in one scan
  // with its end; the cells are valid until the next call.
  bool ReadRecord(SourceRecord& record, std::string_view& line);
  // How many bytes of the stream the lines read so far took, line ends
  // included.
  std::uint64_t Consumed() const { return bufferStart_ + begin_; }

 private:
  // The next line, and with `cut`, its cells in `record`.
  bool Next(std::string_view& line, SourceRecord& record, bool cut);
  bool Refill();
  // The bytes' block of the buffer at `block`, as masks of line ends and TABs.
  void LoadBlock(std::size_t block);
  // Where the line at begin_ ends in the buffer (end_ when it does not); on
  // the way, the line cut into `record`'s cells.
  std::size_t ScanLine(SourceRecord& record);
  // Joins a long line's spilled pieces and its tail into pieced_.
  std::string_view Assemble(std::string_view tail);

  ByteSource& source_;
  std::unique_ptr<char[]> buffer_;
  // A line that spans buffer refills: its pieces, then the whole line, sized
  // once, so that a huge line costs no more than twice its length.
  std::vector<std::string> spilled_;
  std::string pieced_;
  std::uint64_t bufferStart_ = 0;  // the stream's bytes before the buffer's
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool finished_ = false;      // Ctrl-Z seen or the source is exhausted
  bool skipLineFeed_ = false;  // the previous line ended in CR
  // The block of the buffer last scanned for lines: each is scanned
  // once, however many lines it holds.
  static constexpr std::size_t kNoBlock = ~std::size_t{0};
  std::size_t block_ = kNoBlock;
  std::uint64_t ends_ = 0;
  std::uint64_t tabs_ = 0;
};

}  // namespace tavrinok
