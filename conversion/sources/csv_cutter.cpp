/*
 * Runs CsvCutter's state machine over chunks of text. Cut appends each run of cell bytes to the
 * current cell until a line end outside quotes, and keeps the state, the cell index and a pending
 * CR between calls, so a record can span chunks. Clear resets for the next record.
 */
#include "conversion/sources/csv_cutter.h"

#include <algorithm>

namespace tavrinok {

CsvCutter::CsvCutter(char delimiter) : delimiter_(delimiter), cells_(kFieldCount) {}

void CsvCutter::Append(std::string_view bytes) {
  // Cells past kKeptCells are dropped, yet cell_ still counts them.
  if (cell_ >= kKeptCells) return;
  if (cell_ >= cells_.size()) cells_.resize(cell_ + 1);
  cells_[cell_].append(bytes);
}

void CsvCutter::Clear() {
  // Only the record's own cells hold bytes; the rest stay empty for the next.
  const std::size_t used = std::min(cell_ + 1, cells_.size());
  for (std::size_t i = 0; i < used; ++i) cells_[i].clear();
  cell_ = 0;
  state_ = State::kCellStart;
  started_ = false;
}

std::size_t CsvCutter::Cut(std::string_view text, bool& ended) {
  ended = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (skipLineFeed_) {
      skipLineFeed_ = false;
      if (c == '\n') {
        ++i;
        continue;
      }
    }
    started_ = true;
    if (state_ == State::kQuoted) {
      std::size_t run = i;
      while (run < text.size() && text[run] != '"' && text[run] != '\r' && text[run] != '\n') ++run;
      Append(text.substr(i, run - i));
      i = run;
      if (i == text.size()) break;
      if (text[i] == '"') {
        state_ = State::kQuoteInQuoted;
      } else {
        Append('\n');
        skipLineFeed_ = text[i] == '\r';
      }
      ++i;
      continue;
    }
    if (state_ == State::kQuoteInQuoted) {
      if (c == '"') {
        Append('"');
        state_ = State::kQuoted;
        ++i;
        continue;
      }
      state_ = State::kUnquoted;
    } else if (state_ == State::kCellStart && c == '"') {
      state_ = State::kQuoted;
      ++i;
      continue;
    }
    // Outside quotes, a quote is a byte like any other.
    std::size_t run = i;
    while (run < text.size() && text[run] != delimiter_ && text[run] != '\r' && text[run] != '\n')
      ++run;
    if (run > i) {
      Append(text.substr(i, run - i));
      state_ = State::kUnquoted;
      i = run;
      continue;
    }
    ++i;
    if (c == delimiter_) {
      ++cell_;
      state_ = State::kCellStart;
      continue;
    }
    skipLineFeed_ = c == '\r';
    ended = true;
    // The line-end byte counts as used: Cut("a,b\r\nc") returns 4 with two cells, and the next
    // call skips the LF.
    return i;
  }
  return i;
}

}  // namespace tavrinok
