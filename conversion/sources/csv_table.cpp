/*
 * Feeds CsvCutter from a 64 KiB buffer of decoded text, so a record may span refills, and turns
 * each record into a Row whose cells are views into the cutter's strings, valid until the next
 * Next. CellDelimiter guesses the delimiter by cutting the sample's start with ';' and with ','.
 */
#include "conversion/sources/csv_table.h"

#include <algorithm>
#include <cstring>

#include "conversion/sheets/sheet_cells.h"
#include "conversion/text/text_rules.h"

namespace tavrinok {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr char kEndOfText = '\x1A';

struct Cutting {
  bool cutsLines = false;
  std::size_t cells = 0;
};

// Sets cutsLines once some record has two or more cells and sums the cells of such records; a
// nonblank one-cell record after that gives an empty result, while those before it pass as titles.
Cutting CutBy(std::string_view text, char delimiter) {
  CsvCutter cutter(delimiter);
  Cutting cutting;
  while (!text.empty()) {
    bool ended = false;
    text.remove_prefix(cutter.Cut(text, ended));
    if (!ended && !cutter.Started()) break;  // only the LF of a CR LF was left
    const std::size_t count = cutter.CellCount();
    if (count > 1) {
      cutting.cutsLines = true;
      cutting.cells += count;
    } else if (cutting.cutsLines && !Trim(cutter.cells()[0]).empty()) {
      return {};
    }
    cutter.Clear();
  }
  return cutting;
}

}  // namespace

char CellDelimiter(std::string_view start) {
  start = start.substr(0, start.find(kEndOfText));
  if (start.find('\t') != std::string_view::npos || Trim(start).empty()) return '\t';
  const Cutting semicolons = CutBy(start, ';');
  const Cutting commas = CutBy(start, ',');
  // On a tie ';' wins: "a;b,c\n1;2,5\n" gives four cells either way.
  if (semicolons.cutsLines && (!commas.cutsLines || semicolons.cells >= commas.cells)) return ';';
  return commas.cutsLines ? ',' : 0;
}

CsvTable::CsvTable(ByteSource& raw, TableEncoding encoding, char delimiter, char decimalSeparator)
    : decoded_(raw, encoding), cutter_(delimiter), buffer_(std::make_unique<char[]>(kBufferSize)) {
  row_.encoding = TextOf(encoding);
  row_.decimalSeparator = delimiter == ',' ? '.' : decimalSeparator;
}

bool CsvTable::Refill() {
  if (finished_) return false;
  // Keeps the decoded offset of the buffer's start for ReplacedBefore.
  bufferStart_ += end_;
  begin_ = 0;
  end_ = decoded_.Read(buffer_.get(), kBufferSize);
  if (const void* stop = std::memchr(buffer_.get(), kEndOfText, end_)) {
    end_ = static_cast<std::size_t>(static_cast<const char*>(stop) - buffer_.get());
    finished_ = true;
  }
  finished_ |= end_ == 0;
  return end_ != 0;
}

const Row* CsvTable::Next() {
  // Clearing here empties the previous record's cells, which the last Row viewed.
  cutter_.Clear();
  for (;;) {
    if (begin_ == end_ && !Refill()) {
      // At the input's end a record with bytes but no line end is still returned.
      if (!cutter_.Started()) return nullptr;
      break;
    }
    bool ended = false;
    begin_ += cutter_.Cut({buffer_.get() + begin_, end_ - begin_}, ended);
    if (ended) break;
  }
  ++row_.lineNumber;
  row_.replacedBytes = decoded_.ReplacedBefore(bufferStart_ + begin_);
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    std::string& cell = cutter_.cells()[i];
    CellAsField(cell);
    row_.cells.fields[i] = cell;
  }
  cut_ = false;
  return &row_;
}

std::span<const std::string_view> CsvTable::AllCells() {
  // CellCount also counts cells the cutter dropped past kKeptCells.
  const std::size_t count = std::min(cutter_.CellCount(), CsvCutter::kKeptCells);
  if (count <= kFieldCount) return row_.cells.fields;
  if (cut_) return allCells_;
  cut_ = true;
  allCells_.assign(row_.cells.fields.begin(), row_.cells.fields.end());
  // Empty cells at a record's end were never written, so may not be kept.
  const std::span<std::string> kept = cutter_.cells();
  // cells_ may hold leftovers of a longer earlier record, so count, not kept.size(), bounds the
  // loop.
  for (std::size_t i = kFieldCount; i < count; ++i) {
    if (i >= kept.size()) {
      allCells_.emplace_back();
      continue;
    }
    CellAsField(kept[i]);
    allCells_.push_back(kept[i]);
  }
  return allCells_;
}

}  // namespace tavrinok
