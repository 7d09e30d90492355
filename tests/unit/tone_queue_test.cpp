#include "protocol/tone_queue.h"

#include <gtest/gtest.h>

namespace parchmentwardenry {
namespace {

using namespace std::chrono_literals;
using Clock = ToneQueue::Clock;

TEST(ToneQueueTest, TonesPlayOneAfterAnotherAQuarterSecondEach) {
  ToneQueue tones;
  const Clock::time_point start{};
  for (int i = 0; i < 4; ++i) tones.add(start);
  EXPECT_EQ(tones.takeDue(start), 1);
  EXPECT_EQ(tones.takeDue(start + 249ms), 0);
  EXPECT_EQ(tones.nextStart(), start + 250ms);
  EXPECT_EQ(tones.takeDue(start + 250ms), 1);
  EXPECT_EQ(tones.takeDue(start + 900ms), 2) << "late tones are still each sounded once";
  EXPECT_EQ(tones.nextStart(), std::nullopt);
  EXPECT_EQ(tones.lastEnd(), start + 1000ms);
}

TEST(ToneQueueTest, AtMost32TonesWaitOrPlay) {
  ToneQueue tones;
  const Clock::time_point start{};
  for (int i = 0; i < 40; ++i) tones.add(start);
  EXPECT_EQ(tones.lastEnd(), start + 32 * 250ms);
  EXPECT_EQ(tones.takeDue(start + 32 * 250ms), 32);
  // Once one has played, there is room for one more, after the others.
  tones.add(start + 32 * 250ms);
  EXPECT_EQ(tones.lastEnd(), start + 33 * 250ms);
}

TEST(ToneQueueTest, AToneQueuedAfterSilenceStartsAtOnce) {
  ToneQueue tones;
  const Clock::time_point start{};
  tones.add(start);
  EXPECT_EQ(tones.takeDue(start), 1);
  tones.add(start + 5s);
  EXPECT_EQ(tones.nextStart(), start + 5s);
}

}  // namespace
}  // namespace parchmentwardenry
