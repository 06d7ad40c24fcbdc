// Cuts comma- or semicolon-separated text into records, as spreadsheets
// write it (RFC 4180): a cell that starts with a double quote runs to the
// next lone one, holding delimiters and line ends, and a doubled quote
// inside stands for one. CR, LF and CR LF end a record outside quotes.
// Text after a cell's closing quote is kept as it comes, and an unclosed
// quote runs to the end of the input, as in Calc and Excel.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/sources/source_record.h"

namespace tavrinok {

class CsvCutter {
 public:
  // The cells a record keeps; later ones are counted, so that a record of
  // any number of cells costs no more than these.
  static constexpr std::size_t kKeptCells = 1024;

  explicit CsvCutter(char delimiter);

  // Cuts the record that goes on in `text`: returns how many bytes of it
  // were used, and `ended` when a line end finished the record there.
  std::size_t Cut(std::string_view text, bool& ended);
  // Whether the record being cut has any byte yet; at the end of the input,
  // a record without one is no record.
  bool Started() const { return started_; }
  // The record's kept cells, unquoted, at least kFieldCount of them (those
  // the record lacks are empty); a line end inside quotes is "\n".
  std::span<std::string> cells() { return cells_; }
  std::size_t CellCount() const { return cell_ + 1; }
  // Starts the next record.
  void Clear();

 private:
  enum class State { kCellStart, kUnquoted, kQuoted, kQuoteInQuoted };
  void Append(std::string_view bytes);
  void Append(char byte) { Append(std::string_view(&byte, 1)); }

  const char delimiter_;
  std::vector<std::string> cells_;
  std::size_t cell_ = 0;
  State state_ = State::kCellStart;
  bool started_ = false;
  // The last byte seen was a CR: a LF right after it belongs to it, also
  // across two calls.
  bool skipLineFeed_ = false;
};

}  // namespace tavrinok
