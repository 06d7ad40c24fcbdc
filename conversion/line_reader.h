// Cuts a byte stream into lines: CR, CR LF and a bare LF end a line, Ctrl-Z
// ends the input, and lines have no length limit.
#pragma once

#include <memory>
#include <string>
#include <string_view>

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

  ByteSource& source_;
  std::unique_ptr<char[]> buffer_;
  std::string pieced_;  // a line that spans buffer refills
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool finished_ = false;      // Ctrl-Z seen or the source is exhausted
  bool skipLineFeed_ = false;  // the previous line ended in CR
};

}  // namespace tavrinok
