// Memory running out while an output file is being set up: whatever the
// setup had opened and made by then goes with the failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <set>
#include <string>

#include "conversion/files/file_layer.h"
#include "test_support.h"

namespace {

// Allocations left before each one fails; -1 while nothing is counted.
thread_local long allocationsLeft = -1;

}  // namespace

void* operator new(std::size_t size) {
  if (allocationsLeft == 0) throw std::bad_alloc();
  if (allocationsLeft > 0) --allocationsLeft;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
  std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}

namespace tavrinok {
namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// Open descriptors of this process; none on Windows, where handles are not
// listed this way.
std::set<std::string> Descriptors() {
  std::set<std::string> open;
#ifndef _WIN32
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    open.insert(entry.path().filename().string());
#endif
  return open;
}

TEST(OutputAllocationTest, EachFailedAllocationInTheSetupLeavesNothingBehind) {
  TempFolder folder;
  const std::string older = folder.Write("older.wpt", "older");
  for (const std::string& path : {older, folder.Path("new.wpt")}) {
    bool opened = false;
    for (long allowed = 0; !opened; ++allowed) {
      const auto entries = Entries(folder.Path(""));
      const auto descriptors = Descriptors();
      allocationsLeft = allowed;
      try {
        OutputFile output(path);
        allocationsLeft = -1;
        opened = true;
      } catch (const std::bad_alloc&) {
        allocationsLeft = -1;
      }
      EXPECT_EQ(Entries(folder.Path("")), entries) << path << " after " << allowed;
      EXPECT_EQ(Descriptors(), descriptors) << path << " after " << allowed;
    }
  }
  EXPECT_EQ(ReadFile(older), "older");
}

}  // namespace
}  // namespace tavrinok
