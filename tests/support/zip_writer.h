// Zip archives written in memory with zlib, entries stored or deflated, for
// the spreadsheet tests and the benchmark's spreadsheets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavrinok::testing_support {

struct ZipItem {
  std::string name;
  std::string data;
  bool deflate = true;
  std::uint16_t flags = 0;   // bit 0: encrypted
  std::uint16_t method = 0;  // the method written; 0 for the one used
};

// A zip archive of the items, in order.
std::string MakeZip(const std::vector<ZipItem>& items);

}  // namespace tavrinok::testing_support
