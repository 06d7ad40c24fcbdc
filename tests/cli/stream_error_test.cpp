// A failed write to standard output is reported with the error of the call
// that failed, never with whatever errno holds by the time it is noticed.
#include "cli/stream_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace tavrinok::cli {
namespace {

TEST(StreamErrorTest, AFailedFlushGivesItsOwnError) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  std::fputs("data", full);
  const auto error = StreamError(full, "stdout");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), file_code::kDiskFull);
  EXPECT_EQ(error->systemError(), ENOSPC);
  std::fclose(full);
}

TEST(StreamErrorTest, AnEarlierFailedWriteClaimsNoStaleError) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  std::setvbuf(full, nullptr, _IONBF, 0);
  EXPECT_EQ(std::fputs("data", full), EOF);
  errno = ECONNRESET;  // left by some later call
  const auto error = StreamError(full, "stdout");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), file_code::kDeviceError);
  EXPECT_EQ(error->systemError(), 0);
  std::fclose(full);
}

TEST(StreamErrorTest, NothingWhenAllGotOut) {
  std::FILE* null = std::fopen("/dev/null", "w");
  ASSERT_NE(null, nullptr);
  std::fputs("data", null);
  EXPECT_FALSE(StreamError(null, "stdout"));
  std::fclose(null);
}

}  // namespace
}  // namespace tavrinok::cli
