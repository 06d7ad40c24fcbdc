// Cuts a byte stream into lines: CR, CR LF and a bare LF end a line, Ctrl-Z
// ends the input, and lines have no length limit.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/file_layer.h"

namespace tavrinok {

class LineReader {
 public:
  explicit LineReader(ByteSource& source);

  // The next line, valid until the next call; false at the end of the input.
  bool ReadLine(std::string_view& line);
  bool ReadLine(std::string& line);

 private:
  bool Refill();
  // Joins a long line's spilled pieces and its tail into pieced_.
  std::string_view Assemble(std::string_view tail);

  ByteSource& source_;
  std::unique_ptr<char[]> buffer_;
  // A line that spans buffer refills: its pieces, then the whole line, sized
  // once, so that a huge line costs no more than twice its length.
  std::vector<std::string> spilled_;
  std::string pieced_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool finished_ = false;      // Ctrl-Z seen or the source is exhausted
  bool skipLineFeed_ = false;  // the previous line ended in CR
};

}  // namespace tavrinok
