#include "printer/in_seconds.h"

#include <gtest/gtest.h>

#include <chrono>

namespace parchmentwardenry {
namespace {

using namespace std::chrono_literals;

TEST(InSecondsTest, SaysTimeOutsInSeconds) {
  EXPECT_EQ(inSeconds(20s), "20 seconds");
  EXPECT_EQ(inSeconds(1s), "1 second");
  EXPECT_EQ(inSeconds(300ms), "0.3 seconds");
}

}  // namespace
}  // namespace parchmentwardenry
